FileArea 100
      ACS             Normal
      Desc            NODEDIFF       Nodediffs
      Download        /home/ftp/pub/fileechoes/nodediff
      Upload          d:\max\file\uncheck
End FileArea

FileArea 101
      ACS             Normal
      Desc            NODELIST       Weekly nodelist of zone 2
      Download        /home/ftp/pub/fileechoes/nodelist
      Upload          d:\max\file\uncheck
End FileArea

FileArea 102
      ACS             Disgrace
      Desc            INFO.FILES     Husk
      Download        /home/ftp/pub/fileechoes/info
      Upload          d:\max\file\uncheck
End FileArea

FileArea 103
      ACS             Disgrace
      Desc            LINUX.UTILS    Fileecho of the 2:5020 hub
      Download        /home/ftp/pub/fileechoes/linux
      Upload          d:\max\file\uncheck
End FileArea

FileArea 104
      ACS             Disgrace
      Desc            HUSKY.BIN      Husky binaries for UNIX
      Download        /home/ftp/pub/fileechoes/husky
      Upload          d:\max\file\uncheck
End FileArea

FileArea 105
      ACS             Disgrace
      Desc            AV.UPDATE      AVupdates
      Download        /home/ftp/pub/fileechoes/av
      Upload          d:\max\file\uncheck
End FileArea

