Option Explicit
Const MAX_ITEMS = 100
Const GREETING = "Hello, ""world"""
Const START_DATE = #1/1/2000#
Const MASK = &HFF, OCTAL = &O17, NEGATIVE = -1
Const RATE = 1.5E-3
Const ENABLED = True, NOTHING_YET = Empty
Private Const HIDDEN = 0
Public Const SHOWN = 1
Dim n
n = MAX_ITEMS * RATE + MASK - OCTAL + NEGATIVE + HIDDEN + SHOWN
If ENABLED And IsEmpty(NOTHING_YET) Then n = DateDiff("d", START_DATE, Now) & GREETING

Sub UsesLocalConstant
    Const LOCAL_LIMIT = 5
    Dim i
    For i = 1 To LOCAL_LIMIT
    Next
End Sub
