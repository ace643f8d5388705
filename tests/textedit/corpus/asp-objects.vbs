Option Explicit
Dim sUser, oConn
sUser = Request.QueryString("user")
If Len(sUser) = 0 Then sUser = Session("user")
Response.Write "Hello " & Server.HTMLEncode(sUser)
Application.Lock
Application("visits") = Application("visits") + 1
Application.Unlock
Set oConn = Server.CreateObject("ADODB.Connection")
Response.End
