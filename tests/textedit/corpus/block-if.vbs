Option Explicit
Dim nScore, sGrade
nScore = 72
If nScore >= 90 Then
    sGrade = "A"
ElseIf nScore >= 80 Then
    sGrade = "B"
ElseIf nScore >= 70 Then
    sGrade = "C"
Else
    sGrade = "F"
End If
If sGrade = "C" Then
    If nScore Mod 2 = 0 Then
        sGrade = sGrade & "+"
    End If
End If
