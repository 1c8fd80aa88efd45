// The fixed rules by which database readers render a field's value.
#pragma once

#include <string>

#include "UFieldTypes.h"
#include "UFieldValue.h"

// The value of a field of kind kind whose stored value is stored (its text
// as the data-access layer gives it: exact integers, shortest round-trip
// reals, text as stored, blobs as bytes), tested in this order:
//  1. ftBytes, ftVarBytes: the bytes as upper-case hexadecimal, two digits
//     per byte, no separators, delivered as Text ("" for an empty value).
//  2. A date-and-time kind when fixedDateTimeText is on: NULL gives the zero
//     text of the kind ("1899-12-30", "00:00:00", "1899-12-30 00:00:00",
//     "0000-00-00 00:00:00.0", "0000-00-00 00:00:00.0 00:00") flagged as
//     NULL. A stored value is delivered as stored: SQLite keeps a date-time
//     as its own text (or number), so fractional seconds and offsets are
//     never dropped.
//  3. Any other kind, and date kinds with the switch off: the stored value
//     unchanged (NULL: empty text flagged as NULL).
// scratch holds a text that is built (hexadecimal); the result may view it.
TFieldValue FieldText(TFieldType kind, TFieldValue stored, bool fixedDateTimeText,
                      std::string& scratch);
