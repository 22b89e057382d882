#pragma once

#include "platform/ui/WinDefs.h"

#include <QString>

class Dialog;
class Window;

// Thrown by DataExchange::Fail; UpdateData catches it and keeps the dialog open.
struct DataExchangeFailure {};

// The state of one UpdateData pass: direction, and the control last prepared (where the focus goes
// when a check fails).
class DataExchange {
public:
    DataExchange(Dialog* dialog, BOOL saveAndValidate) : m_bSaveAndValidate(saveAndValidate), m_pDlgWnd(dialog) {}

    // The control with id (a missing control is a programming error: the pass fails).
    Window* PrepareCtrl(int id);
    Window* PrepareEditCtrl(int id);
    // Puts the focus on the last prepared control (selecting an edit's text) and ends the pass.
    [[noreturn]] void Fail();

    BOOL m_bSaveAndValidate;
    Dialog* m_pDlgWnd;
    int m_idLastControl = 0;
    bool m_bEditLastControl = false;
};

// Text of a control (edit, static, combo's edit) <-> value. Numbers that do not parse fail the pass
// with "Please enter an integer." / "Please enter a number.".
void DDX_Text(DataExchange* dx, int id, QString& value);
void DDX_Text(DataExchange* dx, int id, int& value);
void DDX_Text(DataExchange* dx, int id, unsigned& value);
void DDX_Text(DataExchange* dx, int id, long long& value);
void DDX_Text(DataExchange* dx, int id, double& value);
// Shows "Please enter a number." (or its string table entry) and fails the pass: for exchanges of
// numbers that parse their text themselves.
[[noreturn]] void FailNotANumber(DataExchange* dx);
// Validation on save; a failure shows the range and fails the pass.
void DDV_MaxChars(DataExchange* dx, const QString& value, int maxChars);
void DDV_MinMaxInt(DataExchange* dx, int value, int minValue, int maxValue);
void DDV_MinMaxUInt(DataExchange* dx, unsigned value, unsigned minValue, unsigned maxValue);
void DDV_MinMaxLongLong(DataExchange* dx, long long value, long long minValue, long long maxValue);
void DDV_MinMaxDouble(DataExchange* dx, double value, double minValue, double maxValue);

// Check box state 0, 1 or 2 (indeterminate).
void DDX_Check(DataExchange* dx, int id, int& value);
// Radio group starting at id (the WS_GROUP button) up to the next WS_GROUP: index of the checked
// button, -1 for none.
void DDX_Radio(DataExchange* dx, int id, int& value);

// Combo boxes: load selects the first item starting with value (case-insensitive) or, in a
// drop-down, sets the edit text; save reads the text. The Exact forms match the whole text. An empty
// value loads as no choice (only an empty item matches it), never as the first item.
void DDX_CBString(DataExchange* dx, int id, QString& value);
void DDX_CBStringExact(DataExchange* dx, int id, QString& value);
void DDX_CBIndex(DataExchange* dx, int id, int& index);
// List boxes: the same for the selection of a single-selection list.
void DDX_LBString(DataExchange* dx, int id, QString& value);
void DDX_LBStringExact(DataExchange* dx, int id, QString& value);
void DDX_LBIndex(DataExchange* dx, int id, int& index);
// Attaches a member control object to the dialog's control with id (once).
void DDX_Control(DataExchange* dx, int id, Window& control);
