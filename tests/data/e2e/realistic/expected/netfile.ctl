FileArea -2
      ACS             Privil
      Desc            OS2UTIL        OS/2 utilities and tools
      Download        E:\FILES\OS2UTIL
      Upload          d:\max\file\uncheck
End FileArea

FileArea -1
      ACS             Privil
      Desc            OS2GAMES       Games for OS/2 [PM and VIO]
      Download        E:\FILES\OS2GAMES
      Upload          d:\max\file\uncheck
End FileArea

FileArea 0
      ACS             Normal
      Desc            DOSUTIL        DOS utilities
      Download        E:\FILES\DOSUTIL
      Upload          d:\max\file\uncheck
End FileArea

FileArea 1
      ACS             Normal
      Desc            NODEDIFF       Weekly nodelist differences for zone 2
      Download        E:\FILES\NODEDIFF
      Upload          d:\max\file\uncheck
End FileArea

FileArea 2
      ACS             Normal
      Desc            TESTING        Beta versions under test
      Download        E:\FILES\TESTING
      Upload          d:\max\file\uncheck
End FileArea

FileArea 3
      ACS             Sysop
      Desc            SYSOP          Files for the sysop [internal]
      Download        E:\FILES\SYSOP
      Upload          d:\max\file\uncheck
End FileArea

FileArea 4
      ACS             Normal
      Desc            FIDONEWS       FidoNews, the weekly newsletter of FidoNet: every issue since 1984, with the indices and yearly a
      Download        E:\FILES\FIDONEWS
      Upload          d:\max\file\uncheck
End FileArea

FileArea 5
      ACS             Privil
      Desc            OS2DEVELOPERS  Toolkits, compilers and [[docs]] for OS/2 programmers
      Download        E:\FILES\OS2DEV
      Upload          d:\max\file\uncheck
End FileArea

