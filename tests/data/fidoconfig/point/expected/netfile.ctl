FileArea 100
      ACS             Normal
      Desc            828.info       Информация узла 2:5020/828
      Download        /home/fido/filebox/828.info
      Upload          d:\max\file\uncheck
End FileArea

FileArea 101
      ACS             Normal
      Desc            NODEDIFF       Nodelist diffs
      Download        /home/fido/filebox/nodediff
      Upload          d:\max\file\uncheck
End FileArea

FileArea 102
      ACS             Normal
      Desc            PNT.LIST       
      Download        /home/fido/filebox/pnt.list
      Upload          d:\max\file\uncheck
End FileArea

FileArea 103
      ACS             Normal
      Desc            XOFCFIDO       Fido software for OS/2 and Linux
      Download        /home/fido/filebox/xofcfido
      Upload          d:\max\file\uncheck
End FileArea

