Option Explicit
Dim oRange, oItem, n
Set oRange = CreateObject("Some.Range")
n = oRange.End
oRange.Next = 2
Set oItem = oRange.Item(1).Next
oItem.Loop = oRange.Select(1)
oItem.Property = oRange.Class
n = oRange.If + oRange.Then + oRange.Sub + oRange.Function
With oRange
    .End = .Step
    .Wend = .While
End With
oRange.Case.Else = 1
