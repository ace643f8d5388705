<SCRIPT RunAt=Server Language=VBScript>Option Explicit
Sub Folder_OnMessageCreated
    Script.Response = "The tags share their lines with the code"
End Sub</SCRIPT>
