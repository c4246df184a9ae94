#pragma once
// Filter texts of the client data sets: comparisons (= <> < > <= >=) of fields, quoted texts
// ('' inside a text is one quote), numbers and NULL; LIKE with % and _; IS [NOT] NULL; AND, OR,
// NOT and parentheses; Upper(), Lower(), Trim(). A text compared with = or <> that ends in '*'
// matches by prefix unless partial compare is switched off. Field names may stand in [brackets].

#include "DataFields.h"

#include <functional>
#include <memory>

struct TFilterOptions
{
    bool CaseInsensitive = false;
    bool NoPartialCompare = false;
};

class TFilterExpression
{
public:
    struct Node;
    using FieldLookup = std::function<const TField *(const QString &)>;
    using FieldReader = std::function<QVariant(int)>;

    TFilterExpression();
    ~TFilterExpression();
    TFilterExpression(TFilterExpression &&) noexcept;
    TFilterExpression &operator=(TFilterExpression &&) noexcept;

    // Parses the text; unknown fields and bad syntax throw EDatabaseError.
    static TFilterExpression Parse(const QString &text, const FieldLookup &lookup, TFilterOptions options);

    bool IsEmpty() const { return !m_root; }
    bool Matches(const FieldReader &read) const;

private:
    std::unique_ptr<Node> m_root;
    TFilterOptions m_options;
};
