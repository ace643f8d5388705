Option Explicit

Function Square(ByVal x)
    Square = x * x
End Function

Function Largest(aValues())
    Dim i
    Largest = aValues(0)
    For i = 1 To UBound(aValues)
        If aValues(i) > Largest Then Largest = aValues(i)
    Next
End Function

Sub Describe(ByRef sText, nValue)
    sText = "Value " & nValue & " squared is " & Square(nValue)
    If nValue < 0 Then Exit Sub
    sText = sText & "."
End Sub

Function Guarded(n)
    If n = 0 Then
        Guarded = Null
        Exit Function
    End If
    Guarded = 1 / n
End Function

Dim sResult
Describe sResult, 4
Call Describe(sResult, 5)
Describe (sResult), 6
