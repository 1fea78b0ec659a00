// What a record's TViewObject reaches in the window: a QWidget.
#pragma once

#include "ViewObject.h"

#include <QWidget>

template <>
struct TViewTraits<void> {
    using Control = QWidget;
};
