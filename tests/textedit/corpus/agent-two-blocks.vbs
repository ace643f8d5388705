This text before the first block is no script and is not read.
<script runat=server language=vbscript>
Option Explicit
Dim g_nRuns
Const LIMIT = 3
</script>
Between the blocks: notes for the administrator.
<SCRIPT RunAt=Server Language=VBScript>
Sub Folder_OnTimer
    g_nRuns = g_nRuns + 1
    If g_nRuns > LIMIT Then Script.Response = "Ran " & g_nRuns & " times"
End Sub
</SCRIPT>
