#pragma once

#include <QValidator>

namespace Velmar {

// Accepts any text in its upper-case form, typed or pasted alike; codes
// and names are searched ignoring case, so nothing is lost.
class ToUpperCaseValidator : public QValidator
{
    Q_OBJECT

public:
    explicit ToUpperCaseValidator(QObject *parent = nullptr);
    ~ToUpperCaseValidator() override;

    // Replaces input by its upper-case form; the cursor stays where it is.
    State validate(QString &input, int &pos) const override;
};

} // namespace Velmar
