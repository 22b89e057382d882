#pragma once
// The nine columns of the repo order lists; column 2 is the quantity of the securities lists and the
// amount of the money lists. Column 8 is saved as "Form day" (the name stored layouts carry), captioned
// "From day".
#include "toolkit/lists/SizeInfoEx.h"

class CRepoOrderSizeInfo : public CSizeInfoEx {
public:
    int GetColorFolder() const override { return 'M'; }

protected:
    // The columns with `amountName` as column 2's name, captions from string `captionsId`.
    void InitRepoColumns(const char16_t* amountName, UINT captionsId);
};

class CMoneySizeInfo : public CRepoOrderSizeInfo {
public:
    CMoneySizeInfo();
};

class CSecurSizeInfo : public CRepoOrderSizeInfo {
public:
    CSecurSizeInfo();
};
