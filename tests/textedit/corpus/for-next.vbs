Option Explicit
Dim i, j, nTotal, aGrid(3, 3)
nTotal = 0
For i = 1 To 10
    nTotal = nTotal + i
Next
For i = 10 To 1 Step -2
    nTotal = nTotal - i
Next
For i = 0 To 3
    For j = 0 To 3
        aGrid(i, j) = i * j
        If aGrid(i, j) > 4 Then Exit For
    Next
Next
For i = 0.5 To 2.5 Step 0.5: nTotal = nTotal + i: Next
