/*
 * Two file-level shared pointers hold the types: _Initialize fills them, the accessors hand out
 * copies and release empties them. A copy that a caller still holds outlives release, since
 * ownership is shared. A second _Initialize replaces both objects.
 */
#include "app/FileTypes1.h"

namespace {
std::shared_ptr<const FileType> dslType;
std::shared_ptr<const FileType> amlType;
} // namespace

void FileTypes1::_Initialize()
{
    dslType = std::make_shared<const FileType>(FileType {
        QStringLiteral("Acpicode/dsl"), {QStringLiteral(".dsl")}, QStringLiteral("dsl "), QStringLiteral("DSDT")});
    amlType = std::make_shared<const FileType>(FileType {
        QStringLiteral("Acpicode/aml"), {QStringLiteral(".aml")}, QStringLiteral("aml "), QStringLiteral("DSDT")});
}

std::shared_ptr<const FileType> FileTypes1::Acpicodedsl()
{
    return dslType;
}

std::shared_ptr<const FileType> FileTypes1::Acpicodeaml()
{
    return amlType;
}

QString FileTypes1::allFilesFilter()
{
    return QStringLiteral("All files (*)");
}

void FileTypes1::release()
{
    dslType.reset();
    amlType.reset();
}
