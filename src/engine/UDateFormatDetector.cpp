#include "UDateFormatDetector.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cctype>
#include <cstdint>
#include <memory>
#include <vector>

#include "UException.h"
#include "UStrUtils.h"

namespace {

struct TDatePatternRow {
  const char* Pattern;
  const char* Format;
};

// The order decides ambiguous texts: 01/02/2023 is month-first because
// "mm/dd/yyyy" comes before "dd/mm/yyyy", and any number of one to five
// digits is a spreadsheet serial date. The month-first date-times with a
// 24-hour time follow their day-first twins, so that a value read by
// itself keeps the reading it had before they joined; a column's sample
// weighs both (TDateFormatParser::DetectColumnFormat).
const TDatePatternRow DatePatternRows[] = {
    {R"~(^([1|2][0-9]|3[0-1]|0?[0-9])/([^\d\s\-\\]*)/(\d{4}):(2[0-4]|1[0-9]|0?[0-9]):([0-5]?[0-9]):(0?[0-9]|[1-5][0-9])\s+[+|-]?(2[0-4]|1[0-9]|0?[0-9]):?([0-5]?[0-9])?$)~",
     "dd/mon/yyyy:hh24:mi:ss TZR"},
    {R"~(^([^\d\s\-\\]*)\s+([1|2][0-9]|3[0-1]|0?[0-9])\s+(\d{4})\s+(2[0-4]|1[0-9]|0?[0-9]):([0-5]?[0-9])([^\d\s]*)$)~",
     "mon dd yyyy hh:miAM"},
    {R"~(^(1[0-2]|0?[0-9])/([1|2][0-9]|3[0-1]|0?[0-9])/(\d{4})$)~", "mm/dd/yyyy"},
    {R"~(^(\d{4})\.(1[0-2]|0?[0-9])\.([1|2][0-9]|3[0-1]|0?[0-9])$)~", "yyyy.mm.dd"},
    {R"~(^([1|2][0-9]|3[0-1]|0?[0-9])/(1[0-2]|0?[0-9])/(\d{4})$)~", "dd/mm/yyyy"},
    {R"~(^([1|2][0-9]|3[0-1]|0?[0-9])\.(1[0-2]|0?[0-9])\.(\d{4})$)~", "dd.mm.yyyy"},
    {R"~(^([1|2][0-9]|3[0-1]|0?[0-9])-(1[0-2]|0?[0-9])-(\d{4})$)~", "dd-mm-yyyy"},
    {R"~(^([1|2][0-9]|3[0-1]|0?[0-9])\s+([^\d\s\-\\]*)\s+(\d{4})$)~", "dd mon yyyy"},
    {R"~(^([^\d\s\-\\]*)\s+([1|2][0-9]|3[0-1]|0?[0-9]),\s+(\d{4})$)~", "mon dd, yyyy"},
    {R"~(^(2[0-4]|1[0-9]|0?[0-9]):([0-5]?[0-9]):(0?[0-9]|[1-5][0-9])$)~", "hh24:mi:ss"},
    {R"~(^([^\d\s\-\\]*)\s+([1|2][0-9]|3[0-1]|0?[0-9])\s+(\d{4})\s+(2[0-4]|1[0-9]|0?[0-9]):([0-5]?[0-9]):(0?[0-9]|[1-5][0-9]):(\d{3})([^\d\s]*)$)~",
     "mon dd yyyy hh:mi:ss:fffAM"},
    {R"~(^(1[0-2]|0?[0-9])-([1|2][0-9]|3[0-1]|0?[0-9])-(\d{4})$)~", "mm-dd-yyyy"},
    {R"~(^(\d{4})/(1[0-2]|0?[0-9])/([1|2][0-9]|3[0-1]|0?[0-9])$)~", "yyyy/mm/dd"},
    {R"~(^(\d{4})(1[0-2]|0[0-9])([1|2][0-9]|3[0-1]|0[0-9])$)~", "yyyymmdd"},
    {R"~(^(\d{4})(1[0-2]|0[0-9])([1|2][0-9]|3[0-1]|0[0-9])(2[0-4]|1[0-9]|0?[0-9])([0-5]?[0-9])(0?[0-9]|[1-5][0-9])$)~",
     "yyyymmddhh24miss"},
    {R"~(^([1|2][0-9]|3[0-1]|0?[0-9])\s+([^\d\s\-\\]*)\s+(\d{4})\s+(2[0-4]|1[0-9]|0?[0-9]):([0-5]?[0-9]):(0?[0-9]|[1-5][0-9]):(\d{3})$)~",
     "dd mon yyyy hh24:mi:ss:fff"},
    {R"~(^(2[0-4]|1[0-9]|0?[0-9]):([0-5]?[0-9]):(0?[0-9]|[1-5][0-9]):(\d{3})$)~", "hh24:mi:ss:fff"},
    {R"~(^(2[0-4]|1[0-9]|0?[0-9]):([0-5]?[0-9]):(0?[0-9]|[1-5][0-9])\s+([^\d\s]*)$)~",
     "hh24:mi:ss AM"},
    {R"~(^(\d{4})-(1[0-2]|0?[0-9])-([1|2][0-9]|3[0-1]|0?[0-9])\s+(2[0-4]|1[0-9]|0?[0-9]):([0-5]?[0-9]):(0?[0-9]|[1-5][0-9])$)~",
     "yyyy-mm-dd hh24:mi:ss"},
    {R"~(^(\d{4})-(1[0-2]|0?[0-9])-([1|2][0-9]|3[0-1]|0?[0-9])\s+(2[0-4]|1[0-9]|0?[0-9]):([0-5]?[0-9])$)~",
     "yyyy-mm-dd hh24:mi"},
    {R"~(^(\d{4})(1[0-2]|0[0-9])([1|2][0-9]|3[0-1]|0[0-9])\s+(2[0-4]|1[0-9]|0?[0-9]):([0-5]?[0-9]):(0?[0-9]|[1-5][0-9])$)~",
     "yyyymmdd hh24:mi:ss"},
    {R"~(^(\d{4})-(1[0-2]|0?[0-9])-([1|2][0-9]|3[0-1]|0?[0-9])\s+(2[0-4]|1[0-9]|0?[0-9]):([0-5]?[0-9]):(0?[0-9]|[1-5][0-9])\.(\d)$)~",
     "yyyy-mm-dd hh24:mi:ss.f"},
    {R"~(^(\d{4})-(1[0-2]|0?[0-9])-([1|2][0-9]|3[0-1]|0?[0-9])\s+(2[0-4]|1[0-9]|0?[0-9]):([0-5]?[0-9]):(0?[0-9]|[1-5][0-9])\.(\d{2})$)~",
     "yyyy-mm-dd hh24:mi:ss.ff"},
    {R"~(^(\d{4})-(1[0-2]|0?[0-9])-([1|2][0-9]|3[0-1]|0?[0-9])\s+(2[0-4]|1[0-9]|0?[0-9]):([0-5]?[0-9]):(0?[0-9]|[1-5][0-9])\.(\d{3})$)~",
     "yyyy-mm-dd hh24:mi:ss.fff"},
    {R"~(^(\d{4})-(1[0-2]|0?[0-9])-([1|2][0-9]|3[0-1]|0?[0-9])T(2[0-4]|1[0-9]|0?[0-9]):([0-5]?[0-9]):(0?[0-9]|[1-5][0-9])\.(\d{3})$)~",
     "yyyy-mm-ddThh24:mi:ss.fff"},
    {R"~(^(\d{4}).(1[0-2]|0?[0-9]).([1|2][0-9]|3[0-1]|0?[0-9])\s+(2[0-4]|1[0-9]|0?[0-9]):([0-5]?[0-9]):(0?[0-9]|[1-5][0-9])\.(\d{3})$)~",
     "yyyy.mm.dd hh24:mi:ss.fff"},
    {R"~(^(\d{4})\s+(1[0-2]|0?[0-9])\s+([1|2][0-9]|3[0-1]|0?[0-9])\s+(2[0-4]|1[0-9]|0?[0-9]):([0-5]?[0-9]):(0?[0-9]|[1-5][0-9])$)~",
     "yyyy mm dd hh24:mi:ss"},
    {R"~(^(1[0-2]|0?[0-9])/([1|2][0-9]|3[0-1]|0?[0-9])/(\d{2})$)~", "mm/dd/yy"},
    {R"~(^(\d{2})\.(1[0-2]|0?[0-9])\.([1|2][0-9]|3[0-1]|0?[0-9])$)~", "yy.mm.dd"},
    {R"~(^([1|2][0-9]|3[0-1]|0?[0-9])/(1[0-2]|0?[0-9])/(\d{2})$)~", "dd/mm/yy"},
    {R"~(^([1|2][0-9]|3[0-1]|0?[0-9])\.(1[0-2]|0?[0-9])\.(\d{2})$)~", "dd.mm.yy"},
    {R"~(^([1|2][0-9]|3[0-1]|0?[0-9])-(1[0-2]|0?[0-9])-(\d{2})$)~", "dd-mm-yy"},
    {R"~(^([1|2][0-9]|3[0-1]|0?[0-9])\s+([^\d\s\-\\]*)\s+(\d{2})$)~", "dd mon yy"},
    {R"~(^([^\d\s\-\\]*)\s+([1|2][0-9]|3[0-1]|0?[0-9]),\s+(\d{2})$)~", "mon dd, yy"},
    {R"~(^(1[0-2]|0?[0-9])-([1|2][0-9]|3[0-1]|0?[0-9])-(\d{2})$)~", "mm-dd-yy"},
    {R"~(^(\d{2})/(1[0-2]|0?[0-9])/([1|2][0-9]|3[0-1]|0?[0-9])$)~", "yy/mm/dd"},
    {R"~(^(\d{2})(1[0-2]|0[0-9])([1|2][0-9]|3[0-1]|0[0-9])$)~", "yymmdd"},
    {R"~(^(\d{4})(1[0-2]|0[0-9])$)~", "yyyymm"},
    {R"~(^(\d{4})-(1[0-2]|0[0-9])$)~", "yyyy-mm"},
    {R"~(^(1[0-2]|0?[0-9])/([1|2][0-9]|3[0-1]|0?[0-9])/(\d{2})\s+(2[0-4]|1[0-9]|0?[0-9]):([0-5]?[0-9]):(0?[0-9]|[1-5][0-9])\s+([^\d\s]*)$)~",
     "mm/dd/yy hh:mi:ss AM"},
    {R"~(^(\d{4})-(1[0-2]|0?[0-9])-([1|2][0-9]|3[0-1]|0?[0-9])$)~", "yyyy-mm-dd"},
    {R"~(^([1|2][0-9]|3[0-1]|0?[0-9])/(1[0-2]|0?[0-9])/(\d{4})\s+(2[0-4]|1[0-9]|0?[0-9]):([0-5]?[0-9]):(0?[0-9]|[1-5][0-9])$)~",
     "dd/mm/yyyy hh24:mi:ss"},
    {R"~(^(1[0-2]|0?[0-9])/([1|2][0-9]|3[0-1]|0?[0-9])/(\d{4})\s+(2[0-4]|1[0-9]|0?[0-9]):([0-5]?[0-9]):(0?[0-9]|[1-5][0-9])$)~",
     "mm/dd/yyyy hh24:mi:ss"},
    {R"~(^(1[0-2]|0?[0-9])\.([1|2][0-9]|3[0-1]|0?[0-9])\.(\d{4})\s+(2[0-4]|1[0-9]|0?[0-9])\.([0-5]?[0-9])\.(0?[0-9]|[1-5][0-9])$)~",
     "mm.dd.yyyy hh24.mi.ss"},
    {R"~(^(\d{4})/(1[0-2]|0?[0-9])/([1|2][0-9]|3[0-1]|0?[0-9])\s+(2[0-4]|1[0-9]|0?[0-9]):([0-5]?[0-9])$)~",
     "yyyy/mm/dd hh24:mi"},
    {R"~(^([1|2][0-9]|3[0-1]|0?[0-9])/(1[0-2]|0?[0-9])/(\d{4})\s+(2[0-4]|1[0-9]|0?[0-9]):([0-5]?[0-9])$)~",
     "dd/mm/yyyy hh24:mi"},
    {R"~(^(1[0-2]|0?[0-9])/([1|2][0-9]|3[0-1]|0?[0-9])/(\d{4})\s+(2[0-4]|1[0-9]|0?[0-9]):([0-5]?[0-9])$)~",
     "mm/dd/yyyy hh24:mi"},
    {R"~(^([1|2][0-9]|3[0-1]|0?[0-9])-([^\d\s\-\\]*)-(\d{2})$)~", "dd-mon-yy"},
    {R"~(^(\d{4})/(1[0-2]|0?[0-9])/([1|2][0-9]|3[0-1]|0?[0-9])\s+([^\d\s]*)\s+(2[0-4]|1[0-9]|0?[0-9]):([0-5]?[0-9]):(0?[0-9]|[1-5][0-9])$)~",
     "yyyy/mm/dd AM hh:mi:ss"},
    {R"~(^(\d{4})-(1[0-2]|0?[0-9])-([1|2][0-9]|3[0-1]|0?[0-9])\s+([^\d\s]*)\s+(2[0-4]|1[0-9]|0?[0-9]):([0-5]?[0-9]):(0?[0-9]|[1-5][0-9])$)~",
     "yyyy-mm-dd AM hh:mi:ss"},
    {R"~(^(\d{4})-(1[0-2]|0?[0-9])-([1|2][0-9]|3[0-1]|0?[0-9])-(2[0-4]|1[0-9]|0?[0-9])\.([0-5]?[0-9])\.(0?[0-9]|[1-5][0-9])\.(\d{6})$)~",
     "yyyy-mm-dd-hh24.mi.ss.ffffff"},
    {R"~(^(\d{4})-(1[0-2]|0?[0-9])-([1|2][0-9]|3[0-1]|0?[0-9])\s+(2[0-4]|1[0-9]|0?[0-9]):([0-5]?[0-9]):(0?[0-9]|[1-5][0-9])\.(\d{6})$)~",
     "yyyy-mm-dd hh24:mi:ss.ffffff"},
    {R"~(^(\d{4})-(1[0-2]|0?[0-9])-([1|2][0-9]|3[0-1]|0?[0-9])\s+(2[0-4]|1[0-9]|0?[0-9]):([0-5]?[0-9]):(0?[0-9]|[1-5][0-9])\.(\d{7})$)~",
     "yyyy-mm-dd hh24:mi:ss.fffffff"},
    {R"~(^(\d{4})-(1[0-2]|0?[0-9])-([1|2][0-9]|3[0-1]|0?[0-9])\s+(2[0-4]|1[0-9]|0?[0-9]):([0-5]?[0-9]):(0?[0-9]|[1-5][0-9])\.(\d{9})$)~",
     "yyyy-mm-dd hh24:mi:ss.fffffffff"},
    {R"~(^(\d{4})-(1[0-2]|0?[0-9])-([1|2][0-9]|3[0-1]|0?[0-9])\s+(2[0-4]|1[0-9]|0?[0-9]):([0-5]?[0-9]):(0?[0-9]|[1-5][0-9])\.(\d{7})\s+[+|-]?(2[0-4]|1[0-9]|0?[0-9]):?([0-5]?[0-9])?$)~",
     "yyyy-mm-dd hh24:mi:ss.fffffff TZR"},
    {R"~(^(\d{4})-(1[0-2]|0?[0-9])-([1|2][0-9]|3[0-1]|0?[0-9])\s+(2[0-4]|1[0-9]|0?[0-9]):([0-5]?[0-9]):(0?[0-9]|[1-5][0-9])\.(\d{6})[+|-]?(2[0-4]|1[0-9]|0?[0-9]):?([0-5]?[0-9])?$)~",
     "yyyy-mm-dd hh24:mi:ss.ffffffTZR"},
    {R"~(^\w{3},\s+([1|2][0-9]|3[0-1]|0?[0-9])\s+([^\d\s\-\\]*)\s+(\d{4})$)~", "dy, dd mon yyyy"},
    {R"~(^\w{3},\s+([1|2][0-9]|3[0-1]|0?[0-9])\s+([^\d\s\-\\]*)\s+(\d{4})\s+(2[0-4]|1[0-9]|0?[0-9]):([0-5]?[0-9]):(0?[0-9]|[1-5][0-9])\s+[+|-]?(2[0-4]|1[0-9]|0?[0-9]):?([0-5]?[0-9])?$)~",
     "dy, dd mon yyyy hh24:mi:ss TZR"},
    {R"~(^\w{3}\s+([^\d\s\-\\]*)\s+([1|2][0-9]|3[0-1]|0?[0-9])\s+(\d{4})\s+(2[0-4]|1[0-9]|0?[0-9]):([0-5]?[0-9]):(0?[0-9]|[1-5][0-9])\s+(GMT)[+|-]?(2[0-4]|1[0-9]|0?[0-9]):?([0-5]?[0-9])?$)~",
     "dy mon dd yyyy hh24:mi:ss GMTTZR"},
    {R"~(^\w{3}\s+([^\d\s\-\\]*)\s+([1|2][0-9]|3[0-1]|0?[0-9])\s+(2[0-4]|1[0-9]|0?[0-9]):([0-5]?[0-9]):(0?[0-9]|[1-5][0-9])\s+[+|-]?(2[0-4]|1[0-9]|0?[0-9]):?([0-5]?[0-9])?\s+(\d{4})$)~",
     "dy mon dd hh24:mi:ss TZR yyyy"},
    {R"~(^ISODATE)~", "ISODate"},
    {R"~(^(\d{4})-(1[0-2]|0?[0-9])-([1|2][0-9]|3[0-1]|0?[0-9])\s+(2[0-4]|1[0-9]|0?[0-9]):([0-5]?[0-9]):(0?[0-9]|[1-5][0-9])[+|-]?(2[0-4]|1[0-9]|0?[0-9]):?([0-5]?[0-9])?$)~",
     "yyyy-mm-dd hh24:mi:ssTZR"},
    {R"~(^(\d{4})-(1[0-2]|0?[0-9])-([1|2][0-9]|3[0-1]|0?[0-9])\s+(2[0-4]|1[0-9]|0?[0-9]):([0-5]?[0-9]):(0?[0-9]|[1-5][0-9])Z$)~",
     "yyyy-mm-dd hh24:mi:ssZ"},
    {R"~(^(\d{4})-(1[0-2]|0?[0-9])-([1|2][0-9]|3[0-1]|0?[0-9])T(2[0-4]|1[0-9]|0?[0-9]):([0-5]?[0-9]):(0?[0-9]|[1-5][0-9])Z$)~",
     "yyyy-mm-ddThh24:mi:ssZ"},
    {R"~(^(\d{4})-(1[0-2]|0?[0-9])-([1|2][0-9]|3[0-1]|0?[0-9])T(2[0-4]|1[0-9]|0?[0-9]):([0-5]?[0-9]):(0?[0-9]|[1-5][0-9])\.(\d{3})Z$)~",
     "yyyy-mm-ddThh24:mi:ss.fffZ"},
    {R"~(^(\d{4})-(1[0-2]|0?[0-9])-([1|2][0-9]|3[0-1]|0?[0-9])T(2[0-4]|1[0-9]|0?[0-9]):([0-5]?[0-9]):(0?[0-9]|[1-5][0-9])\.(\d{6})Z$)~",
     "yyyy-mm-ddThh24:mi:ss.ffffffZ"},
    {R"~(^(\d{4})-(1[0-2]|0?[0-9])-([1|2][0-9]|3[0-1]|0?[0-9])T(2[0-4]|1[0-9]|0?[0-9]):([0-5]?[0-9]):(0?[0-9]|[1-5][0-9])\.(\d{6})$)~",
     "yyyy-mm-ddThh24:mi:ss.ffffff"},
    {R"~(^(\d{4})-(1[0-2]|0?[0-9])-([1|2][0-9]|3[0-1]|0?[0-9])T(2[0-4]|1[0-9]|0?[0-9]):([0-5]?[0-9]):(0?[0-9]|[1-5][0-9])$)~",
     "yyyy-mm-ddThh24:mi:ss"},
    {R"~(^(\d{4})-(1[0-2]|0?[0-9])-([1|2][0-9]|3[0-1]|0?[0-9])T(2[0-4]|1[0-9]|0?[0-9]):([0-5]?[0-9]):(0?[0-9]|[1-5][0-9])[+|-]?(2[0-4]|1[0-9]|0?[0-9]):?([0-5]?[0-9])?$)~",
     "yyyy-mm-ddThh24:mi:ssTZR"},
    {R"~(^(\d{4})-(1[0-2]|0?[0-9])-([1|2][0-9]|3[0-1]|0?[0-9])T(2[0-4]|1[0-9]|0?[0-9]):([0-5]?[0-9]):(0?[0-9]|[1-5][0-9])\.(\d{3})[+|-]?(2[0-4]|1[0-9]|0?[0-9]):?([0-5]?[0-9])?$)~",
     "yyyy-mm-ddThh24:mi:ss.fffTZR"},
    {R"~(^([1|2][0-9]|3[0-1]|0?[0-9])\.(1[0-2]|0?[0-9])\.(\d{4})\.$)~", "dd.mm.yyyy."},
    {R"~(^([1|2][0-9]|3[0-1]|0?[0-9])\.(1[0-2]|0?[0-9])\.(\d{4})\.\s+(2[0-4]|1[0-9]|0?[0-9]):([0-5]?[0-9]):(0?[0-9]|[1-5][0-9])$)~",
     "dd.mm.yyyy. hh24:mi:ss"},
    {R"~(^([1|2][0-9]|3[0-1]|0?[0-9])\.(1[0-2]|0?[0-9])\.(\d{4})\s+(2[0-4]|1[0-9]|0?[0-9]):([0-5]?[0-9]):(0?[0-9]|[1-5][0-9])$)~",
     "dd.mm.yyyy hh24:mi:ss"},
    {R"~(^(\d{4})/(1[0-2]|0?[0-9])/([1|2][0-9]|3[0-1]|0?[0-9])\s+(2[0-4]|1[0-9]|0?[0-9]):([0-5]?[0-9]):(0?[0-9]|[1-5][0-9])$)~",
     "yyyy/mm/dd hh24:mi:ss"},
    {R"~(^(1[0-2]|0?[0-9])/([1|2][0-9]|3[0-1]|0?[0-9])/(\d{2})\s+(2[0-4]|1[0-9]|0?[0-9]):([0-5]?[0-9]):(0?[0-9]|[1-5][0-9])$)~",
     "mm/dd/yy hh24:mi:ss"},
    {R"~(^(\d{2})-(1[0-2]|0?[0-9])-([1|2][0-9]|3[0-1]|0?[0-9])\s+(2[0-4]|1[0-9]|0?[0-9]):([0-5]?[0-9])$)~",
     "dd-mm-yy hh24:mi"},
    {R"~(^(1[0-2]|0?[0-9])/([1|2][0-9]|3[0-1]|0?[0-9])/(\d{4})\s+(2[0-4]|1[0-9]|0?[0-9]):([0-5]?[0-9]):(0?[0-9]|[1-5][0-9])\s+([^\d\s]*)$)~",
     "mm/dd/yyyy hh:mi:ss AM"},
    {R"~(^([1|2][0-9]|3[0-1]|0?[0-9])/(1[0-2]|0?[0-9])/(\d{4})\s+(2[0-4]|1[0-9]|0?[0-9]):([0-5]?[0-9]):(0?[0-9]|[1-5][0-9])\s+([^\d\s]*)$)~",
     "dd/mm/yyyy hh:mi:ss AM"},
    {R"~(^(1[0-2]|0?[0-9])/([1|2][0-9]|3[0-1]|0?[0-9])/(\d{2})\s+(2[0-4]|1[0-9]|0?[0-9]):([0-5]?[0-9])\s+([^\d\s]*)$)~",
     "mm/dd/yy hh:mi AM"},
    {R"~(^([1|2][0-9]|3[0-1]|0?[0-9])/(1[0-2]|0?[0-9])/(\d{4})\s+(2[0-4]|1[0-9]|0?[0-9])\.([0-5]?[0-9])$)~",
     "dd/mm/yyyy hh24.mi"},
    {R"~(^(\d{4})_(1[0-2]|0?[0-9])_([1|2][0-9]|3[0-1]|0?[0-9])_(2[0-4]|1[0-9]|0?[0-9]):([0-5]?[0-9]):(0?[0-9]|[1-5][0-9])$)~",
     "yyyy_mm_dd_hh24:mi:ss"},
    {R"~(^(\d{4})_(1[0-2]|0?[0-9])_([1|2][0-9]|3[0-1]|0?[0-9])\s+(2[0-4]|1[0-9]|0?[0-9]):([0-5]?[0-9]):(0?[0-9]|[1-5][0-9])$)~",
     "yyyy_mm_dd hh24:mi:ss"},
    {R"~(^(\d{4})_(1[0-2]|0?[0-9])_([1|2][0-9]|3[0-1]|0?[0-9])\s+(2[0-4]|1[0-9]|0?[0-9])_([0-5]?[0-9])_(0?[0-9]|[1-5][0-9])$)~",
     "yyyy_mm_dd hh24_mi_ss"},
    {R"~(^(\d{4}):(1[0-2]|0?[0-9]):([1|2][0-9]|3[0-1]|0?[0-9])$)~", "yyyy:mm:dd"},
    {R"~(^(\d{4}):(1[0-2]|0?[0-9]):([1|2][0-9]|3[0-1]|0?[0-9])\s+(2[0-4]|1[0-9]|0?[0-9]):([0-5]?[0-9]):(0?[0-9]|[1-5][0-9])$)~",
     "yyyy:mm:dd hh24:mi:ss"},
    {R"~(^(\d{4}):(1[0-2]|0?[0-9]):([1|2][0-9]|3[0-1]|0?[0-9])\s+(2[0-4]|1[0-9]|0?[0-9]):([0-5]?[0-9]):(0?[0-9]|[1-5][0-9])[+|-]?(2[0-4]|1[0-9]|0?[0-9]):?([0-5]?[0-9])?$)~",
     "yyyy:mm:dd hh24:mi:ssTZR"},
    {R"~(^(\d{4})-(1[0-2]|0?[0-9])-([1|2][0-9]|3[0-1]|0?[0-9])\s+(2[0-4]|1[0-9]|0?[0-9]):([0-5]?[0-9]):(0?[0-9]|[1-5][0-9])\s+(UTC)$)~",
     "yyyy-mm-dd hh24:mi:ss UTC"},
    {R"~(^0\.(\d*)$)~", "Excel Time"},
    {R"~(^(\d{1,5})$)~", "Excel Date"},
    {R"~(^(\d{1,5})\.(\d*)$)~", "Excel DateTime"},
};

constexpr int RowCount = int(sizeof(DatePatternRows) / sizeof(DatePatternRows[0]));
static_assert(RowCount == 90, "the date-format table has 90 rows");
static_assert(RowCount <= int(TDateFormatDetector::TRowSet().size()), "a row set holds every row");

// Every anchored pattern runs in time linear in the text: no row has two
// repeats over overlapping character sets next to each other. The match
// limit still bounds any surprise.
constexpr uint32_t MatchLimit = 1000000;

// The characters a text may hold for a pattern to match it: a bit per
// ASCII character and one for every byte of a character beyond ASCII.
// Every pattern that both starts with ^ and ends with $ matches a text
// only when each of its characters is one the pattern can match somewhere,
// so a text holding another cannot match and the pattern is not run.
struct TCharMask {
  uint64_t Low = 0;
  uint64_t High = 0;
  bool Beyond = false;

  void Add(unsigned char c) {
    if (c >= 128)
      Beyond = true;
    else if (c < 64)
      Low |= uint64_t(1) << c;
    else
      High |= uint64_t(1) << (c - 64);
  }
  // The pattern is case-insensitive: a letter stands for both cases.
  void AddCaseless(unsigned char c) {
    Add(c);
    if (c >= 'a' && c <= 'z') Add(static_cast<unsigned char>(c - 'a' + 'A'));
    if (c >= 'A' && c <= 'Z') Add(static_cast<unsigned char>(c - 'A' + 'a'));
  }
  void AddRange(unsigned char from, unsigned char to) {
    for (unsigned c = from; c <= to; ++c) AddCaseless(static_cast<unsigned char>(c));
  }
  void AddAll() {
    Low = High = ~uint64_t(0);
    Beyond = true;
  }
  void AddEscape(char e) {
    switch (e) {
      case 'd':
        AddRange('0', '9');
        break;
      case 's':
        for (unsigned char c : {' ', '\t', '\n', '\v', '\f', '\r'}) Add(c);
        break;
      case 'w':
        AddRange('0', '9');
        AddRange('a', 'z');
        Add('_');
        break;
      default:
        AddCaseless(static_cast<unsigned char>(e));
    }
  }
  // The complement of a negated class: anything it does not list,
  // including every character beyond ASCII.
  void AddComplementOf(const TCharMask& listed) {
    Low |= ~listed.Low;
    High |= ~listed.High;
    Beyond = true;
  }
  bool Within(const TCharMask& allowed) const {
    return (Low & ~allowed.Low) == 0 && (High & ~allowed.High) == 0 && (!Beyond || allowed.Beyond);
  }
};

// The characters pattern can match anywhere (the union of its atoms; its
// structure does not matter for that), or every character when it is not
// anchored at both ends or uses a construct this reading does not know.
TCharMask MaskOfPattern(std::string_view pattern) {
  TCharMask all;
  all.AddAll();
  if (pattern.size() < 2 || pattern.front() != '^' || pattern.back() != '$' ||
      pattern.find("(?") != std::string_view::npos)
    return all;
  TCharMask mask;
  // "$" also matches before a newline that ends the text.
  mask.Add('\n');
  for (size_t i = 1; i + 1 < pattern.size(); ++i) {
    const char c = pattern[i];
    switch (c) {
      case '(':
      case ')':
      case '|':
      case '?':
      case '*':
      case '+':
        break;
      case '{':
        while (i < pattern.size() && pattern[i] != '}') ++i;
        break;
      case '.':
      case '^':
      case '$':
        return all;
      case '\\':
        if (++i >= pattern.size()) return all;
        mask.AddEscape(pattern[i]);
        break;
      case '[': {
        ++i;
        const bool negated = i < pattern.size() && pattern[i] == '^';
        if (negated) ++i;
        TCharMask listed;
        bool closed = false;
        for (; i < pattern.size(); ++i) {
          const char k = pattern[i];
          if (k == ']') {
            closed = true;
            break;
          }
          if (k == '[') return all;
          if (k == '\\') {
            if (++i >= pattern.size()) return all;
            listed.AddEscape(pattern[i]);
          } else if (i + 2 < pattern.size() && pattern[i + 1] == '-' && pattern[i + 2] != ']') {
            listed.AddRange(static_cast<unsigned char>(k),
                            static_cast<unsigned char>(pattern[i + 2]));
            i += 2;
          } else {
            listed.AddCaseless(static_cast<unsigned char>(k));
          }
        }
        if (!closed) return all;
        if (negated)
          mask.AddComplementOf(listed);
        else {
          mask.Low |= listed.Low;
          mask.High |= listed.High;
          mask.Beyond = mask.Beyond || listed.Beyond;
        }
        break;
      }
      default:
        mask.AddCaseless(static_cast<unsigned char>(c));
    }
  }
  return mask;
}

// How often each character can occur in a text a pattern matches, read
// from the pattern's structure: the least and the most times per ASCII
// character (letters counted in upper case, as the texts are) and per
// digit of any value. A text outside these bounds cannot match, so the
// pattern is not run: "1990-01-01" has eight digits and two hyphens, more
// digits than "dd-mm-yy" takes and fewer letters than "ISODATE" needs.
// The bounds are only ever too wide, never too narrow: a construct this
// reading does not know leaves the pattern without bounds (Known false).
struct TCountBounds {
  static constexpr int Chars = 128;
  static constexpr int Digits = Chars;  // the slot of "any digit"
  static constexpr int Many = 1 << 20;  // no upper bound

  std::array<int, Chars + 1> Min{};
  std::array<int, Chars + 1> Max{};
  bool Known = false;
  // The slots whose least count is above zero, for a quick check.
  std::vector<int> Required;

  // The lengths of the run of digits a matching text starts with: of a
  // text of digits alone (LeadAll) and of one with another character
  // (LeadMixed). The last bit stands for every length from it on.
  // "1990-01-01" starts with four digits, "dd-mm-yyyy" with one or two.
  static constexpr size_t Lengths = 66;
  using TLengths = std::bitset<Lengths>;
  TLengths LeadAll;
  TLengths LeadMixed;
  // Whether the lead lengths bound the texts (a pattern anchored at its end).
  bool LeadKnown = false;
};

// The lengths a + b of a in x and b in y, the last bit taking the longer.
TCountBounds::TLengths SumOfLengths(const TCountBounds::TLengths& x,
                                    const TCountBounds::TLengths& y) {
  constexpr size_t last = TCountBounds::Lengths - 1;
  TCountBounds::TLengths sums;
  for (size_t a = 0; a < TCountBounds::Lengths; ++a) {
    if (!x[a]) continue;
    sums |= y << a;
    // a + b from the last on: every b from last - a.
    if ((y >> (last - std::min(a, last))).any()) sums.set(last);
  }
  return sums;
}

// The lead lengths of a text matched by x then y.
void FollowLead(TCountBounds& x, const TCountBounds& y) {
  x.LeadMixed |= SumOfLengths(x.LeadAll, y.LeadMixed);
  x.LeadAll = SumOfLengths(x.LeadAll, y.LeadAll);
}

int SaturatedAdd(int a, int b) { return std::min(a + b, TCountBounds::Many); }

int SaturatedTimes(int a, int times) {
  if (a == 0 || times == 0) return 0;
  if (times >= TCountBounds::Many || a >= TCountBounds::Many) return TCountBounds::Many;
  return int(std::min<int64_t>(int64_t(a) * times, TCountBounds::Many));
}

// A set of ASCII characters; Beyond: characters outside ASCII too.
struct TCharSet {
  std::bitset<128> Ascii;
  bool Beyond = false;
};

// Reads the subset of the pattern syntax the date table uses. Any other
// construct sets Failed, and the caller keeps no bounds.
class TCountReader {
 public:
  explicit TCountReader(std::string_view pattern) : FPattern(pattern) {}

  TCountBounds Read() {
    TCountBounds result;
    if (FPattern.size() < 2 || FPattern.front() != '^') return result;
    const bool anchoredEnd = FPattern.back() == '$' && FPattern[FPattern.size() - 2] != '\\';
    FEnd = anchoredEnd ? FPattern.size() - 1 : FPattern.size();
    FAt = 1;
    TCountBounds bounds = Alternatives();
    if (FFailed || FAt != FEnd) return result;
    if (!anchoredEnd) bounds.Max.fill(TCountBounds::Many);
    bounds.LeadKnown = anchoredEnd;
    // "$" also matches before a newline that ends the text.
    bounds.Max['\n'] = TCountBounds::Many;
    bounds.Known = true;
    for (int c = 0; c <= TCountBounds::Chars; ++c)
      if (bounds.Min[size_t(c)] > 0) bounds.Required.push_back(c);
    return bounds;
  }

 private:
  bool AtEnd() const { return FAt >= FEnd; }

  TCountBounds Alternatives() {
    TCountBounds bounds = Sequence();
    while (!FFailed && !AtEnd() && FPattern[FAt] == '|') {
      ++FAt;
      const TCountBounds other = Sequence();
      for (size_t c = 0; c < bounds.Min.size(); ++c) {
        bounds.Min[c] = std::min(bounds.Min[c], other.Min[c]);
        bounds.Max[c] = std::max(bounds.Max[c], other.Max[c]);
      }
      bounds.LeadAll |= other.LeadAll;
      bounds.LeadMixed |= other.LeadMixed;
    }
    return bounds;
  }

  TCountBounds Sequence() {
    TCountBounds bounds;
    bounds.LeadAll.set(0);  // the empty text
    while (!FFailed && !AtEnd() && FPattern[FAt] != '|' && FPattern[FAt] != ')') {
      TCountBounds atom = Atom();
      if (FFailed) break;
      Repeat(atom);
      for (size_t c = 0; c < bounds.Min.size(); ++c) {
        bounds.Min[c] = SaturatedAdd(bounds.Min[c], atom.Min[c]);
        bounds.Max[c] = SaturatedAdd(bounds.Max[c], atom.Max[c]);
      }
      FollowLead(bounds, atom);
    }
    return bounds;
  }

  TCountBounds Atom() {
    const char c = FPattern[FAt++];
    TCharSet set;
    switch (c) {
      case '(': {
        if (!AtEnd() && FPattern[FAt] == '?') return Fail();
        TCountBounds inner = Alternatives();
        if (FFailed || AtEnd() || FPattern[FAt] != ')') return Fail();
        ++FAt;
        return inner;
      }
      case '[':
        if (!Class(set)) return Fail();
        break;
      case '\\':
        if (AtEnd() || !Escape(FPattern[FAt++], set)) return Fail();
        break;
      case '.':
        set.Ascii.set();
        set.Ascii.reset('\n');
        set.Beyond = true;
        break;
      case '^':
      case '$':
      case ')':
      case '*':
      case '+':
      case '?':
      case '{':
        return Fail();
      default:
        if (static_cast<unsigned char>(c) >= 128) return Fail();
        set.Ascii.set(static_cast<unsigned char>(c));
    }
    return OfSet(set);
  }

  // One character of the set: letters of either case count as upper case.
  static TCountBounds OfSet(const TCharSet& set) {
    TCountBounds bounds;
    std::bitset<128> folded;
    for (int c = 0; c < 128; ++c)
      if (set.Ascii[size_t(c)]) folded.set(static_cast<unsigned char>(AsciiUpper(char(c))));
    bool anyDigit = false;
    bool onlyDigits = folded.any() && !set.Beyond;
    for (int c = 0; c < 128; ++c) {
      if (!folded[size_t(c)]) continue;
      bounds.Max[size_t(c)] = 1;
      const bool digit = c >= '0' && c <= '9';
      anyDigit = anyDigit || digit;
      onlyDigits = onlyDigits && digit;
    }
    if (folded.count() == 1 && !set.Beyond)
      for (int c = 0; c < 128; ++c)
        if (folded[size_t(c)]) bounds.Min[size_t(c)] = 1;
    bounds.Max[TCountBounds::Digits] = anyDigit ? 1 : 0;
    bounds.Min[TCountBounds::Digits] = onlyDigits ? 1 : 0;
    if (anyDigit) bounds.LeadAll.set(1);
    if (!onlyDigits) bounds.LeadMixed.set(0);
    return bounds;
  }

  static void AddRange(TCharSet& set, unsigned char from, unsigned char to) {
    for (unsigned c = from; c <= to; ++c) set.Ascii.set(c);
  }

  // The characters of an escape as the patterns are compiled (UTF without
  // Unicode properties: \d, \s and \w take ASCII characters only).
  static bool Escape(char e, TCharSet& set) {
    switch (e) {
      case 'd':
        AddRange(set, '0', '9');
        return true;
      case 's':
        for (unsigned char c : {' ', '\t', '\n', '\v', '\f', '\r'}) set.Ascii.set(c);
        return true;
      case 'w':
        AddRange(set, '0', '9');
        AddRange(set, 'a', 'z');
        AddRange(set, 'A', 'Z');
        set.Ascii.set('_');
        return true;
      default:
        // An escaped punctuation character stands for itself; escaped
        // letters and digits have other meanings.
        if (static_cast<unsigned char>(e) >= 128 || std::isalnum(static_cast<unsigned char>(e)))
          return false;
        set.Ascii.set(static_cast<unsigned char>(e));
        return true;
    }
  }

  bool Class(TCharSet& set) {
    const bool negated = !AtEnd() && FPattern[FAt] == '^';
    if (negated) ++FAt;
    TCharSet listed;
    bool first = true;
    while (!AtEnd()) {
      const char k = FPattern[FAt];
      if (k == ']' && !first) break;
      first = false;
      if (k == '[' || static_cast<unsigned char>(k) >= 128) return false;
      ++FAt;
      if (k == '\\') {
        if (AtEnd() || !Escape(FPattern[FAt++], listed)) return false;
        continue;
      }
      if (FAt + 1 < FEnd && FPattern[FAt] == '-' && FPattern[FAt + 1] != ']') {
        const char to = FPattern[FAt + 1];
        if (to == '\\' || to == '[' || static_cast<unsigned char>(to) >= 128 || to < k)
          return false;
        AddRange(listed, static_cast<unsigned char>(k), static_cast<unsigned char>(to));
        FAt += 2;
        continue;
      }
      listed.Ascii.set(static_cast<unsigned char>(k));
    }
    if (AtEnd()) return false;
    ++FAt;  // the closing bracket
    if (!negated) {
      set = listed;
      return true;
    }
    // Caseless: a listed letter leaves out both of its cases.
    for (int c = 0; c < 128; ++c)
      if (listed.Ascii[size_t(c)]) {
        listed.Ascii.set(static_cast<unsigned char>(AsciiUpper(char(c))));
        listed.Ascii.set(static_cast<unsigned char>(std::tolower(c)));
      }
    set.Ascii = ~listed.Ascii;
    set.Beyond = true;
    return true;
  }

  // The quantifier after an atom, if any.
  void Repeat(TCountBounds& atom) {
    if (AtEnd()) return;
    int least = 1;
    int most = 1;
    const char q = FPattern[FAt];
    if (q == '?') {
      least = 0;
    } else if (q == '*') {
      least = 0;
      most = TCountBounds::Many;
    } else if (q == '+') {
      most = TCountBounds::Many;
    } else if (q == '{') {
      size_t i = FAt + 1;
      least = Number(i);
      if (least < 0) return Failed();
      most = least;
      if (i < FEnd && FPattern[i] == ',') {
        ++i;
        most = i < FEnd && FPattern[i] == '}' ? TCountBounds::Many : Number(i);
        if (most < least) return Failed();
      }
      if (i >= FEnd || FPattern[i] != '}') return Failed();
      FAt = i;
    } else {
      return;
    }
    ++FAt;
    // Lazy and possessive forms are not read, nor counts beyond the lengths.
    if (!AtEnd() && (FPattern[FAt] == '?' || FPattern[FAt] == '+')) return Failed();
    if (least >= int(TCountBounds::Lengths)) return Failed();
    // The lead lengths of least to most copies of the atom in a row: least
    // copies, then one more copy at a time until most, or until no number
    // of copies adds a length (the sets are finite).
    TCountBounds upTo;
    upTo.LeadAll.set(0);
    for (int k = 0; k < least; ++k) FollowLead(upTo, atom);
    for (int k = least; k < most; ++k) {
      TCountBounds more = upTo;
      FollowLead(more, atom);
      more.LeadAll |= upTo.LeadAll;
      more.LeadMixed |= upTo.LeadMixed;
      const bool same = more.LeadAll == upTo.LeadAll && more.LeadMixed == upTo.LeadMixed;
      upTo.LeadAll = more.LeadAll;
      upTo.LeadMixed = more.LeadMixed;
      if (same) break;
    }
    for (size_t c = 0; c < atom.Min.size(); ++c) {
      atom.Min[c] = SaturatedTimes(atom.Min[c], least);
      atom.Max[c] = SaturatedTimes(atom.Max[c], most);
    }
    atom.LeadAll = upTo.LeadAll;
    atom.LeadMixed = upTo.LeadMixed;
  }

  int Number(size_t& i) const {
    const size_t from = i;
    int value = 0;
    while (i < FEnd && FPattern[i] >= '0' && FPattern[i] <= '9' && value < 100000)
      value = value * 10 + (FPattern[i++] - '0');
    return i == from ? -1 : value;
  }

  TCountBounds Fail() {
    FFailed = true;
    return TCountBounds();
  }
  void Failed() { FFailed = true; }

  std::string_view FPattern;
  size_t FAt = 0;
  size_t FEnd = 0;
  bool FFailed = false;
};

// A set of rows as two words, walked by its set bits.
using TRowWords = std::array<uint64_t, 2>;
static_assert(RowCount <= 128, "two words hold every row");

void SetRow(TRowWords& rows, size_t i) { rows[i / 64] |= uint64_t(1) << (i % 64); }

// The lowest row of the set, taken out of it; -1 when it is empty.
int TakeFirstRow(TRowWords& rows) {
  for (size_t w = 0; w < rows.size(); ++w) {
    if (rows[w] == 0) continue;
    const int bit = std::countr_zero(rows[w]);
    rows[w] &= rows[w] - 1;
    return int(w * 64) + bit;
  }
  return -1;
}

struct TCompiledTable {
  std::vector<std::string> Patterns;
  std::vector<std::string> Formats;
  std::vector<pcre2_code*> Codes;
  std::vector<int> CaptureCounts;
  // Per row: the characters a text it matches may hold, and the least
  // number of characters of such a text.
  std::vector<TCharMask> Masks;
  std::vector<size_t> MinLengths;
  std::vector<TCountBounds> Counts;
  // Per row: the pattern has machine code (pcre2_jit_match may run it).
  std::vector<bool> Jitted;
  // Per ASCII character: the rows whose mask takes it; the rows that take
  // characters beyond ASCII; per text length: the rows whose least length
  // it reaches (the last entry serves every longer text).
  std::array<TRowWords, 128> Takes{};
  TRowWords TakesBeyond{};
  std::vector<TRowWords> LongEnough;
  pcre2_match_context* Context = nullptr;
  uint32_t MaxGroups = 0;
  std::string CannotDetect = "Cannot Detect";

  TCompiledTable() {
    Context = pcre2_match_context_create(nullptr);
    pcre2_set_match_limit(Context, MatchLimit);
    for (const auto& row : DatePatternRows) {
      Patterns.emplace_back(row.Pattern);
      Formats.emplace_back(row.Format);
      int err = 0;
      PCRE2_SIZE errOffset = 0;
      pcre2_code* code =
          pcre2_compile(reinterpret_cast<PCRE2_SPTR>(row.Pattern), PCRE2_ZERO_TERMINATED,
                        PCRE2_CASELESS | PCRE2_UTF, &err, &errOffset, nullptr);
      if (!code) {
        PCRE2_UCHAR msg[256];
        pcre2_get_error_message(err, msg, sizeof msg);
        throw Exception("Date pattern of \"" + std::string(row.Format) +
                        "\" does not compile: " + reinterpret_cast<const char*>(msg));
      }
      // JIT is an optimisation only: the interpreter serves when it is
      // missing.
      Jitted.push_back(pcre2_jit_compile(code, PCRE2_JIT_COMPLETE) == 0);
      uint32_t groups = 0;
      pcre2_pattern_info(code, PCRE2_INFO_CAPTURECOUNT, &groups);
      if (groups > MaxGroups) MaxGroups = groups;
      CaptureCounts.push_back(int(groups));
      uint32_t minLength = 0;
      pcre2_pattern_info(code, PCRE2_INFO_MINLENGTH, &minLength);
      MinLengths.push_back(minLength);
      Masks.push_back(MaskOfPattern(row.Pattern));
      Counts.push_back(TCountReader(row.Pattern).Read());
      Codes.push_back(code);
    }
    size_t longest = 0;
    for (size_t n : MinLengths) longest = std::max(longest, n);
    LongEnough.assign(longest + 1, TRowWords{});
    for (size_t i = 0; i < Codes.size(); ++i) {
      for (int c = 0; c < 128; ++c) {
        TCharMask one;
        one.Add(static_cast<unsigned char>(c));
        if (one.Within(Masks[i])) SetRow(Takes[size_t(c)], i);
      }
      TCharMask beyond;
      beyond.Add(200);
      if (beyond.Within(Masks[i])) SetRow(TakesBeyond, i);
      for (size_t n = MinLengths[i]; n <= longest; ++n) SetRow(LongEnough[n], i);
    }
  }
  ~TCompiledTable() {
    for (auto* c : Codes) pcre2_code_free(c);
    pcre2_match_context_free(Context);
  }
};

const TCompiledTable& Table() {
  static const TCompiledTable table;
  return table;
}

bool IsUtf8Error(int rc) { return rc <= PCRE2_ERROR_UTF8_ERR1 && rc >= PCRE2_ERROR_UTF8_ERR21; }

}  // namespace

TDateFormatDetector::TDateFormatDetector() {
  MatchData_ = pcre2_match_data_create(Table().MaxGroups + 1, nullptr);
  if (!MatchData_) throw std::bad_alloc();
}

TDateFormatDetector::~TDateFormatDetector() { pcre2_match_data_free(MatchData_); }

const std::string& TDateFormatDetector::CannotDetect() { return Table().CannotDetect; }

int TDateFormatDetector::Count() { return RowCount; }

const std::string& TDateFormatDetector::Pattern(int index) {
  return Table().Patterns[size_t(index)];
}

const std::string& TDateFormatDetector::FormatName(int index) {
  return Table().Formats[size_t(index)];
}

int TDateFormatDetector::IndexOfFormat(std::string_view format) {
  const auto& formats = Table().Formats;
  for (size_t i = 0; i < formats.size(); ++i)
    if (SameText(formats[i], format)) return int(i);
  return -1;
}

int TDateFormatDetector::CaptureCount(int index) { return Table().CaptureCounts[size_t(index)]; }

void TDateFormatDetector::Normalise(std::string_view text) {
  // Trim and upper-case into the reused buffer.
  size_t b = 0, e = text.size();
  while (b < e && (unsigned char)text[b] <= ' ') ++b;
  while (e > b && (unsigned char)text[e - 1] <= ' ') --e;
  Normalised_.assign(text.substr(b, e - b));
  for (char& c : Normalised_) c = AsciiUpper(c);
  DequoteInPlace(Normalised_, '"');
  DequoteInPlace(Normalised_, '\'');
}

namespace {

// The characters of a text and how often each occurs, as TCountBounds
// counts them; Valid false for a text beyond ASCII (caseless matching may
// then take a character of another code for a letter of a pattern).
struct TTextCounts {
  std::array<int, TCountBounds::Chars + 1> Count{};
  // The distinct ASCII characters of the text.
  std::array<unsigned char, TCountBounds::Chars> Distinct{};
  int DistinctCount = 0;
  bool Valid = true;
  // The run of digits the text starts with, whether that is the whole
  // text, and whether the text ends with a newline ("$" matches before it).
  size_t Lead = 0;
  bool AllDigits = false;
  bool EndsWithNewline = false;

  explicit TTextCounts(std::string_view text) {
    while (Lead < text.size() && text[Lead] >= '0' && text[Lead] <= '9') ++Lead;
    AllDigits = Lead == text.size();
    EndsWithNewline = !text.empty() && text.back() == '\n';
    for (char ch : text) {
      const auto c = static_cast<unsigned char>(ch);
      if (c >= TCountBounds::Chars) {
        Valid = false;
        continue;
      }
      if (Count[c]++ == 0) Distinct[size_t(DistinctCount++)] = c;
      if (c >= '0' && c <= '9') ++Count[TCountBounds::Digits];
    }
  }

  bool Within(const TCountBounds& bounds) const {
    if (!Valid || !bounds.Known) return true;
    for (int slot : bounds.Required)
      if (Count[size_t(slot)] < bounds.Min[size_t(slot)]) return false;
    if (Count[TCountBounds::Digits] > bounds.Max[TCountBounds::Digits]) return false;
    for (int k = 0; k < DistinctCount; ++k) {
      const unsigned char c = Distinct[size_t(k)];
      if (Count[c] > bounds.Max[c]) return false;
    }
    if (bounds.LeadKnown && !EndsWithNewline) {
      const size_t length = std::min(Lead, TCountBounds::Lengths - 1);
      if (!(AllDigits ? bounds.LeadAll : bounds.LeadMixed)[length]) return false;
    }
    return true;
  }
};

// The rows whose pattern may match the text: long enough for it, every
// character one the pattern takes somewhere (TCharMask) and each as often
// as it can take it (TCountBounds). The patterns of the other rows are not
// run.
TRowWords MayMatch(const TCompiledTable& table, std::string_view text, const TTextCounts& counts) {
  TRowWords rows = text.size() < table.LongEnough.size() ? table.LongEnough[text.size()]
                                                         : table.LongEnough.back();
  const auto keep = [&rows](const TRowWords& other) {
    rows[0] &= other[0];
    rows[1] &= other[1];
  };
  for (int k = 0; k < counts.DistinctCount; ++k) keep(table.Takes[counts.Distinct[size_t(k)]]);
  if (!counts.Valid) keep(table.TakesBeyond);
  TRowWords result{};
  for (int i = TakeFirstRow(rows); i >= 0; i = TakeFirstRow(rows))
    if (counts.Within(table.Counts[size_t(i)])) SetRow(result, size_t(i));
  return result;
}

// Runs row i's pattern on the normalised text. A text of ASCII alone is
// valid UTF-8: it goes straight to the pattern's machine code when it has
// some, past the checks of the general entry (the same match).
int RunRow(const TCompiledTable& table, int i, std::string_view text, uint32_t options, bool ascii,
           pcre2_match_data* data) {
  const auto* subject = reinterpret_cast<PCRE2_SPTR>(text.data());
  if (ascii && table.Jitted[size_t(i)])
    return pcre2_jit_match(table.Codes[size_t(i)], subject, text.size(), 0, 0, data, table.Context);
  return pcre2_match(table.Codes[size_t(i)], subject, text.size(), 0, options, data, table.Context);
}

}  // namespace

TDateFormatDetector::TRowSet TDateFormatDetector::DetectAll(std::string_view text) {
  Normalise(text);
  TRowSet rows;
  const auto& table = Table();
  const TTextCounts counts(Normalised_);
  TRowWords candidates = MayMatch(table, Normalised_, counts);
  // The first match run checks the text's UTF-8; the others need not.
  uint32_t options = 0;
  for (int i = TakeFirstRow(candidates); i >= 0; i = TakeFirstRow(candidates)) {
    const int rc = RunRow(table, i, Normalised_, options, counts.Valid, MatchData_);
    if (IsUtf8Error(rc)) return TRowSet();
    if (rc > 0) rows.set(size_t(i));
    options = PCRE2_NO_UTF_CHECK;
  }
  return rows;
}

const std::string& TDateFormatDetector::Detect(std::string_view text) {
  Normalise(text);
  const auto& table = Table();
  const TTextCounts counts(Normalised_);
  TRowWords candidates = MayMatch(table, Normalised_, counts);
  uint32_t options = 0;
  for (int i = TakeFirstRow(candidates); i >= 0; i = TakeFirstRow(candidates)) {
    const int rc = RunRow(table, i, Normalised_, options, counts.Valid, MatchData_);
    if (rc > 0) return table.Formats[size_t(i)];
    if (IsUtf8Error(rc)) return table.CannotDetect;
    // The first match has checked the text's UTF-8; the others need not.
    options = PCRE2_NO_UTF_CHECK;
  }
  return table.CannotDetect;
}

bool TDateFormatDetector::Match(int index, std::string_view text) {
  LastGroups_ = 0;
  if (index < 0 || index >= RowCount) return false;
  const auto& table = Table();
  pcre2_code* code = table.Codes[size_t(index)];
  int rc = pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), 0, 0,
                       MatchData_, table.Context);
  if (rc <= 0) return false;
  LastSubject_ = text;
  LastGroups_ = table.CaptureCounts[size_t(index)];
  return true;
}

bool TDateFormatDetector::Capture(int group, std::string_view& out) const {
  out = {};
  if (group < 1 || group > LastGroups_) return false;
  const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(MatchData_);
  uint32_t pairs = pcre2_get_ovector_count(MatchData_);
  if (uint32_t(group) >= pairs) return false;
  PCRE2_SIZE s = ov[2 * group], e = ov[2 * group + 1];
  if (s == PCRE2_UNSET || e == PCRE2_UNSET || e < s) return false;
  out = LastSubject_.substr(s, e - s);
  return true;
}
