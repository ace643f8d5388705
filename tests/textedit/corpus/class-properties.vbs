Option Explicit

Class Counter
    Private m_nCount
    Private m_oOwner
    Public Name

    Private Sub Class_Initialize()
        m_nCount = 0
    End Sub

    Private Sub Class_Terminate()
        Set m_oOwner = Nothing
    End Sub

    Public Default Property Get Count()
        Count = m_nCount
    End Property

    Public Property Let Count(ByVal nValue)
        If nValue < 0 Then Exit Property
        m_nCount = nValue
    End Property

    Public Property Get Owner()
        Set Owner = m_oOwner
    End Property

    Public Property Set Owner(oValue)
        Set m_oOwner = oValue
    End Property

    Public Function Increment()
        m_nCount = m_nCount + 1
        Increment = Me.Count
    End Function

    Sub Reset
        Count = 0
    End Sub
End Class

Dim oCounter, n
Set oCounter = New Counter
oCounter.Name = "items"
oCounter.Count = 5
n = oCounter.Increment()
n = oCounter
Set oCounter.Owner = Nothing
oCounter.Reset
