Option Explicit
Dim sDay, nKind
sDay = WeekdayName(Weekday(Date))
Select Case sDay
    Case "Saturday", "Sunday"
        nKind = 0
    Case "Monday"
        nKind = 1
    Case Else
        nKind = 2
End Select
Select Case True
Case nKind = 0: sDay = "rest"
Case nKind > 0
    sDay = "work"
End Select
Select Case nKind: Case 1: nKind = 10: End Select
