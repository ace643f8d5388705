Option Explicit
Dim oSession, oMessage, oReply, oNothing
Set oSession = EventDetails.Session
Set oMessage = oSession.GetMessage(EventDetails.MessageID, Null)
Set oReply = oMessage.Reply()
oReply.Text = "Thanks"
oReply.Recipients.Add oMessage.Sender.Address, , 1
oReply.Send
Set oNothing = Nothing
If oNothing Is Nothing Then Set oNothing = oMessage
Call oReply.Update(True, False)
Call Notify
Notify
Notify()

Sub Notify
End Sub
