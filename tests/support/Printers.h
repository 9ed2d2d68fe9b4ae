#pragma once

#include <ostream>

#include "core/Metrics.h"

// How GoogleTest shows the project's values in a failure, one printer for
// each type, found by argument-dependent lookup beside the type.

inline void PrintTo(const MetricsRect& r, std::ostream* os)
{
    *os << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}

inline void PrintTo(const MetricsSize& s, std::ostream* os)
{
    *os << "(" << s.cx << ", " << s.cy << ")";
}

#ifdef QT_CORE_LIB
#include <QString>

inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}
#endif
