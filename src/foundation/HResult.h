#pragma once

#include "platform/Failure.h"

/// A result that throws when it is given a failure. For a method that answers the last success code it was given;
/// where that does not matter, `Check` says the same.
class CKivHResult {
public:
    CKivHResult& operator=(HRESULT result) {
        m_value = result;
        Check(result);
        return *this;
    }

    HRESULT Value() const { return m_value; }

private:
    HRESULT m_value = S_OK;
};
