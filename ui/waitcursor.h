// SPDX-License-Identifier: Apache-2.0
// The main window's wait cursor for one command: switched off on every way
// out of it, and only when the command switched it on.
#pragma once

#include "ui/mainview.h"

namespace quillon {

class WaitCursor
{
public:
    explicit WaitCursor(MainView &view) : m_view(view) {}
    ~WaitCursor() { off(); }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
    void on()
    {
        if (!m_on)
            m_view.SetWaitCursor(true);
        m_on = true;
    }
    void off()
    {
        if (m_on)
            m_view.SetWaitCursor(false);
        m_on = false;
    }

private:
    MainView &m_view;
    bool m_on = false;
};

} // namespace quillon
