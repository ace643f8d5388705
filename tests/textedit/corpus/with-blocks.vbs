Option Explicit
Dim oMsg, oSession
Set oSession = EventDetails.Session
Set oMsg = oSession.Outbox.Messages.Add
With oMsg
    .Subject = "Weekly report"
    .Text = "See attached."
    With .Recipients
        .Add "Team Leads"
        .Resolve
    End With
    .Update
    .Send
End With
With oSession: .Logoff: End With
