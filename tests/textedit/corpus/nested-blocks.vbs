Option Explicit
Dim i, j, n, oItem
For i = 1 To 3
    Do While j < i
        Select Case j
            Case 0
                With CreateObject("Scripting.Dictionary")
                    If .Count = 0 Then
                        .Add i, j
                    Else
                        While n < 2
                            n = n + 1
                        Wend
                    End If
                End With
            Case Else
                For Each oItem In Array(1, 2)
                    n = n + oItem
                Next
        End Select
        j = j + 1
    Loop
Next
