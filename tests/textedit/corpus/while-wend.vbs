Option Explicit
Dim nLeft, sOut
nLeft = 3
While nLeft > 0
    sOut = sOut & nLeft
    nLeft = nLeft - 1
Wend
While False: Wend
