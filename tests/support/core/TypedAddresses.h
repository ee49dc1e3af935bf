#pragma once

#include <QList>
#include <QString>

// Addresses as people type them into the link table, and where the saved page opens each: the same rows
// for every browser the page is tested in.
namespace TypedAddresses {

struct Case
{
    const char* name;
    QString address; // as typed and stored
    QString opens;   // the address the page opens; empty when the link must not open at all
};

QList<Case> cases();

} // namespace TypedAddresses
