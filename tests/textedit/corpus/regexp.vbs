Option Explicit
Dim oPattern, oMatches, oMatch, sFound
Set oPattern = New RegExp
oPattern.Pattern = "\d{4}-\d{2}"
oPattern.IgnoreCase = True
oPattern.Global = True
Set oMatches = oPattern.Execute("2024-01 and 2024-02")
For Each oMatch In oMatches
    sFound = sFound & oMatch.Value & ";"
Next
