Option Explicit
Dim n
n = 0
Do While n < 5
    n = n + 1
Loop
Do Until n = 0
    n = n - 1
Loop
Do
    n = n + 2
Loop While n < 10
Do
    n = n - 3
    If n < 0 Then Exit Do
Loop Until False
Do
    Exit Do
Loop
