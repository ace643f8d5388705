<SCRIPT RunAt=Server Language=VBScript>
'------------------------------------------------------------------------
' Auto Reply
' Answers every new item posted to the folder with a short note to its
' sender. Install it with the "New Item" event.
'------------------------------------------------------------------------
Option Explicit

Const REPLY_TEXT = "Thank you for your message. It has been received and will be answered within one working day."

Sub Folder_OnMessageCreated
    Dim oSession, oMessage, oReply

    Set oSession = EventDetails.Session
    Set oMessage = oSession.GetMessage(EventDetails.MessageID, Null)

    ' Never answer our own replies or messages without a sender.
    If Left(oMessage.Subject, 4) = "RE: " Then Exit Sub
    If oMessage.Sender Is Nothing Then Exit Sub

    Set oReply = oMessage.Reply
    oReply.Text = REPLY_TEXT & vbCrLf & vbCrLf & "> " & oMessage.Subject
    oReply.Send

    Script.Response = "Replied to " & oMessage.Sender.Name
End Sub

Sub Folder_OnMessageUpdated
End Sub

Sub Folder_OnMessageDeleted
End Sub

Sub Folder_OnTimer
End Sub
</SCRIPT>
