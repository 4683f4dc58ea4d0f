/*
 * Rewrites each input to upper case in place and accepts it, so no text is ever refused.
 */
#include "ToUpperCaseValidator.h"

namespace Velmar {

ToUpperCaseValidator::ToUpperCaseValidator(QObject *parent)
    : QValidator(parent)
{
}

ToUpperCaseValidator::~ToUpperCaseValidator() = default;

QValidator::State ToUpperCaseValidator::validate(QString &input, int &pos) const
{
    Q_UNUSED(pos);
    input = input.toUpper();
    // Never Intermediate or Invalid, so validation cannot block an edit.
    return Acceptable;
}

} // namespace Velmar
