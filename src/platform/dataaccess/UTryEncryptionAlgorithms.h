// Connecting to an SQLite file with a password whose encryption algorithm is
// not known: what the logon form and the command line do with the password
// the user gives.
#pragma once

#include <string>

class TUniConnection;

// Connects `connection` to its Database with its Password and returns the
// name of the algorithm the database is enciphered with ("leAES256", ...,
// "SQLCipher 4"), or an empty text for a plain database. Raises Exception when it cannot
// connect; the message never holds the password.
//
//  - Password empty after trimming: "EncryptionAlgorithm" := "leDefault",
//    "EncryptionKey" := empty; connect. An enciphered file fails with a
//    message asking for its password.
//  - Password given and Database an existing file that may be enciphered:
//    with "EncryptionKey" := the password as given, each algorithm that may
//    have made such a file (EncryptionAlgorithmNamesFor: "leTripleDES",
//    "leBlowfish", "leAES128", "leAES192", "leAES256", "leCast128", "leRC4"
//    for a file in the program's own format; "SQLCipher 4", "SQLCipher 3"
//    for any other that is not a plain database) in turn is set as
//    "EncryptionAlgorithm" and tried; the first that opens the file stays
//    set and connected. The tries of one format family share one key
//    derivation. A try with the wrong algorithm writes nothing. When none
//    opens, the message raised is that of the first try that failed for
//    another reason than a wrong key (the file is damaged or locked, or a
//    cipher cannot be used), else that of the last try.
//  - Password given and any other file (missing, empty, plain):
//    "EncryptionKey" := the password, "EncryptionAlgorithm" := "leDefault";
//    connect once. So with "ForceCreateDatabase" a missing file, and any
//    empty file, becomes an enciphered empty database in the new-file
//    format (NewFileEncryptionAlgorithm, "SQLCipher 4" unless set
//    otherwise; whatever name an earlier logon left set), and a plain file
//    fails with a message that it is not encrypted. A caller that wants a
//    new file made with another algorithm sets both options and calls
//    Connect itself.
//
// On success "EncryptionAlgorithm" holds the name that opened the file (or
// "leDefault" for a plain file), so a later Connect of the same connection
// opens it again. Already connected: nothing is changed; the result is the
// name currently set.
std::string TryEncryptionAlgorithms(TUniConnection& connection);
