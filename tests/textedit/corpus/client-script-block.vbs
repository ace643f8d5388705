<SCRIPT RunAt=Server Language=VBScript>
Sub Folder_OnMessageCreated
End Sub
</SCRIPT>
<SCRIPT Language=JScript>
function notVbScript() { return { a: 1 }; }
</SCRIPT>
