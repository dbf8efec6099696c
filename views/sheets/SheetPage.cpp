/*
 * Names a sheet page after its dialog number and sets its caption.
 */
#include "views/sheets/SheetPage.h"

CSheetPage::CSheetPage(CMediaPropertySheet* sheet, int idd, const QString& caption) : m_sheet(sheet)
{
    setObjectName(QString("page%1").arg(idd));
    setWindowTitle(caption);
}
