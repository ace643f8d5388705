<SCRIPT RunAt=Server Language=VBScript>
'------------------------------------------------------------------------
' Change Notice
' Tells the folder's owner by mail when an item is changed or deleted.
' Install it with the "Item Changed" and "Item Deleted" events and set
' OWNER_ADDRESS to the mailbox that should be told.
'------------------------------------------------------------------------
Option Explicit

Const OWNER_ADDRESS = "folder.owner@example.com"

Sub Notify(strWhat)
    Dim oSession, oFolder, oNotice, oRecipient

    Set oSession = EventDetails.Session
    Set oFolder = oSession.GetFolder(EventDetails.FolderID, Null)

    Set oNotice = oSession.Outbox.Messages.Add
    oNotice.Subject = "Folder " & oFolder.Name & ": an item was " & strWhat
    oNotice.Text = "An item in the folder " & oFolder.Name & " was " & strWhat & _
                   " on " & FormatDateTime(Now, vbGeneralDate) & "."
    Set oRecipient = oNotice.Recipients.Add
    oRecipient.Name = OWNER_ADDRESS
    oRecipient.Resolve
    oNotice.Send

    Script.Response = "Told " & OWNER_ADDRESS & " of an item " & strWhat
End Sub

Sub Folder_OnMessageUpdated
    Notify "changed"
End Sub

Sub Folder_OnMessageDeleted
    Notify "deleted"
End Sub

Sub Folder_OnMessageCreated
End Sub

Sub Folder_OnTimer
End Sub
</SCRIPT>
