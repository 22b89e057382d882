/*
 * Drives a progress bar by position or by a stored step; SetPos, OffsetPos, SetStep and StepIt
 * each return the value that was there before the call.
 */
#pragma once

#include "platform/ui/ControlStyles.h"
#include "platform/ui/Window.h"

// A progress bar ("msctls_progress32").
class ProgressCtrl : public Window {
public:
    BOOL Create(DWORD style, const RECT& rect, Window* parent, UINT id);
    void SetRange(int lower, int upper);
    void SetRange32(int lower, int upper) { SetRange(lower, upper); }
    void GetRange(int& lower, int& upper) const;
    int SetPos(int pos);
    int GetPos() const;
    int OffsetPos(int delta);
    int SetStep(int step);
    int StepIt();

private:
    int m_step = 10;
};
