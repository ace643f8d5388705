Option Explicit
Dim aFixed(9), aDynamic(), aGrid(2, 3), i
ReDim aDynamic(4)
For i = 0 To 4
    aDynamic(i) = i * 2
Next
ReDim Preserve aDynamic(UBound(aDynamic) + 5)
aFixed(0) = LBound(aFixed)
aGrid(1, 2) = "cell"
Erase aFixed
Erase aDynamic
ReDim aGrown(3)
aGrown(0) = Join(Split("a,b,c", ","), ";")
