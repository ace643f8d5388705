Option Explicit
Dim sBody, nSum
sBody = "First line" & vbCrLf & _
        "Second line" & vbCrLf & _
        "Third line"
nSum = 1 + _
       2 + _
       3
Call MsgBox("Done", _
            vbOKOnly + vbInformation, _
            "Title")
If nSum > 5 And _
   Len(sBody) > 0 Then
    nSum = 0
End If
sBody = "a" &_
        "b"
