#pragma once

#include "conversion/ConvertFolder.h"

// A progress position that shows nothing: for runs with no window.
class NoProgress : public conversion::ProgressPosition {
public:
    void SetPosition(int) override {}
};
