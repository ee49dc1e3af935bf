#include "views/TableDataSource.h"

const QString TableDataSource::unknownColumn = QStringLiteral("Unknown column");
