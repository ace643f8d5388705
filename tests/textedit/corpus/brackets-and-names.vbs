Option Explicit
Dim [Total Amount], [Due Date], Counter_1, x2
[Total Amount] = 10
[Due Date] = Date + 30
Counter_1 = [Total Amount] * 2
x2 = Counter_1
Sub [Send Reminder]()
    [Total Amount] = 0
End Sub
Call [Send Reminder]()
