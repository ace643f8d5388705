<SCRIPT RunAt=Server Language=VBScript>Option Explicit
Sub Folder_OnMessageCreated
    Script.Response = "</SCRIPT> in a string does not end the block"
    ' nor does </SCRIPT> in a comment
End Sub</SCRIPT>
