' A script made mostly of comments.
Rem So is this line, Rem style.
Option Explicit ' after the statement
Dim n : Rem after a colon
n = 1 ' If this were code it would not close
' End If
' Next
REM Sub Unfinished
n = n + 1 'Dim x
