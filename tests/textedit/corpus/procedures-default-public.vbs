Option Explicit
Public g_nShared
Private g_nOwn
Public Sub PublicSub()
    g_nShared = 1
End Sub
Private Function PrivateFunction(a, b)
    PrivateFunction = a + b + g_nOwn
End Function
Class Wrapper
    Public Default Function Value(n)
        Value = n * 2
    End Function
    Dim m_extra
End Class
