#pragma once
// The items of a salary formula expression: every token becomes one. Data items carry
// values; operators take a left and a right operand (either may be absent) and compute
// from them; brackets and commas only steer the reduction.

#include <QString>
#include <QStringList>
#include <functional>
#include <memory_resource>
#include <span>
#include <stdexcept>
#include <vector>

// A failure of the salary formula engine; the message is one of the four texts below.
class ECale : public std::runtime_error
{
public:
    // item: the name that was not found, for an undefined item.
    explicit ECale(const QString &message, const QString &item = QString());
    QString Message() const { return message_; }
    QString Item() const { return item_; }

private:
    QString message_, item_;
};

inline const QString kCaleNoValue = QStringLiteral("元素不能取值，请检查");
inline const QString kCaleNoAssign = QStringLiteral("元素不能赋值，请检查");
inline const QString kCaleUndefinedItem = QStringLiteral("语法错误，发现未定义项目，请检查");
inline const QString kCaleSyntaxError = QStringLiteral("语法错误，请检查");

// A string list that keeps every line trimmed of blanks and control characters.
class TCaleStringList
{
public:
    void Add(const QString &line);
    // Each line of the text (CR, LF or CR LF ends one), added in turn.
    void AddText(const QString &text);
    void Assign(const TCaleStringList &other) { lines_ = other.lines_; }
    void Clear() { lines_.clear(); }
    void Reserve(int count) { lines_.reserve(count); }
    int Count() const { return int(lines_.size()); }
    const QString &operator[](int i) const { return lines_.at(i); }
    void Delete(int first, int last) { lines_.remove(first, last - first + 1); }

private:
    QStringList lines_;
};

// A registered function: receives the engine's parameters and its argument values.
using TCaleMethod = std::function<long double(const TCaleStringList &params, std::span<const long double> args)>;

// What the reduction needs to tell items apart, kept with each item.
enum class TCaleKind { Data, Function, Operator, BracketLeft, BracketRight, Comma };

class TBase
{
public:
    TBase(TCaleKind kind, int priority) : Kind(kind), Priority(priority) {}
    virtual ~TBase() = default;
    virtual void SetValue(long double value);
    virtual long double GetValue() const;
    int ComparePriority(const TBase &other) const { return Priority - other.Priority; }
    bool IsData() const { return Kind == TCaleKind::Data || Kind == TCaleKind::Function; }
    bool IsOperator() const { return !IsData(); }

    const TCaleKind Kind;
    const int Priority;
};

class TData : public TBase
{
public:
    using TBase::TBase;
};

class TNumber : public TData
{
public:
    explicit TNumber(long double value) : TData(TCaleKind::Data, 0), value_(value) {}
    void SetValue(long double value) override { value_ = value; }
    long double GetValue() const override { return value_; }

private:
    long double value_;
};

// A call of a registered function; its arguments are filled by the reduction.
class TFunction : public TData
{
public:
    TFunction(const TCaleMethod &method, const TCaleStringList &params, std::pmr::memory_resource *memory)
        : TData(TCaleKind::Function, 5), Args(memory), method_(method), params_(params) {}
    long double GetValue() const override { return method_(params_, Args); }

    std::pmr::vector<long double> Args;

private:
    const TCaleMethod &method_;
    const TCaleStringList &params_;
};

// One assignment's outcome: a name and its value.
class TResult : public TData
{
public:
    TResult(const QString &name, long double value) : TData(TCaleKind::Data, 0), Name(name), value_(value) {}
    void SetValue(long double value) override { value_ = value; }
    long double GetValue() const override { return value_; }

    QString Name;

private:
    long double value_;
};

// Operand 0 is the left one, 1 the right one; operands are items of the same list,
// possibly other operators carrying the chain so far.
class TOperator : public TBase
{
public:
    using TBase::TBase;
    explicit TOperator(int priority) : TBase(TCaleKind::Operator, priority) {}
    long double GetValue() const final;
    virtual TBase *GetOperand(int index) const;
    virtual void SetOperand(int index, TBase *item);

protected:
    virtual long double Compute() const;
    long double Left() const { return operands_[0] ? operands_[0]->GetValue() : 0; }
    long double Right() const { return operands_[1] ? operands_[1]->GetValue() : 0; }
    bool HasBoth() const { return operands_[0] && operands_[1]; }
    // Division by 0 gives 0: stored formulas divide by items that are often empty.
    static long double Quotient(long double a, long double b) { return b != 0 ? a / b : 0; }

private:
    TBase *operands_[2] = {nullptr, nullptr};
    mutable bool computing_ = false;
};

#define LEDRA_CALE_OPERATOR(Name, priority, expression)                                       \
    class Name : public TOperator                                                           \
    {                                                                                       \
    public:                                                                                 \
        Name() : TOperator(priority) {}                                                     \
                                                                                            \
    protected:                                                                              \
        long double Compute() const override { return expression; }                         \
    };

LEDRA_CALE_OPERATOR(TAdd, 3, Left() + Right())
LEDRA_CALE_OPERATOR(TSub, 3, Left() - Right())
LEDRA_CALE_OPERATOR(TTime, 4, (GetOperand(0) ? Left() : 1) * (GetOperand(1) ? Right() : 1))
LEDRA_CALE_OPERATOR(TDiv, 4, HasBoth() ? Quotient(Left(), Right()) : 0)
LEDRA_CALE_OPERATOR(TAbove, 2, Left() > Right() ? 1 : 0)
LEDRA_CALE_OPERATOR(TAboveEqual, 2, Left() >= Right() ? 1 : 0)
LEDRA_CALE_OPERATOR(TLess, 2, Left() < Right() ? 1 : 0)
LEDRA_CALE_OPERATOR(TLessEqual, 2, Left() <= Right() ? 1 : 0)
LEDRA_CALE_OPERATOR(TNotEqual, 2, Left() != Right() ? 1 : 0)
LEDRA_CALE_OPERATOR(TEqual, 2, Left() == Right() ? 1 : 0)
LEDRA_CALE_OPERATOR(TAnd, 1, (Left() != 0) & (Right() != 0) ? 1 : 0)
LEDRA_CALE_OPERATOR(TOr, 1, (Left() != 0) | (Right() != 0) ? 1 : 0)
#undef LEDRA_CALE_OPERATOR

class TBracketLeft : public TOperator
{
public:
    TBracketLeft() : TOperator(TCaleKind::BracketLeft, 5) {}
};

class TBracketRight : public TOperator
{
public:
    TBracketRight() : TOperator(TCaleKind::BracketRight, 5) {}
};

class TComma : public TOperator
{
public:
    TComma() : TOperator(TCaleKind::Comma, 2) {}
    TBase *GetOperand(int index) const override;
    void SetOperand(int index, TBase *item) override;
};

// The items of one expression, in order; they live in the evaluation's memory.
using TCaleList = std::pmr::vector<TBase *>;
