#pragma once

#include "platform/Date.h"

class CKivDateType {
public:
    explicit CKivDateType(DATE date = 0) : m_date(date) {}

    DATE GetDate() const { return m_date; }
    /// Here years count from 1900. All zeros for a date out of range.
    SDateParts GetParts() const;
    /// Parts that form no date change nothing.
    void SetParts(SDateParts parts);

    std::wstring GetText() const;
    /// "YYYY/MM/DD hh:mm:ss", or else what the system's locale takes for a date. Any other text changes nothing.
    CKivDateType& SetText(std::wstring_view text);

    /// The DOS date and time, with its four bytes reversed.
    ULONG GetUlong() const;

private:
    DATE m_date;
};
