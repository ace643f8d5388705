Option Explicit
Sub UsesGlobalBeforeItsDim
    g_sLater = "declared below"
    Helper g_sLater
End Sub
Sub Helper(s)
    Dim sCopy
    sCopy = s
End Sub
Dim g_sLater
