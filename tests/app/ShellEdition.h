#pragma once
// The shell window tests' edition: the one test edition (tests/common/TestEdition.h) with the
// shell's names and numbers: "Test Workshop", profile 2 whose first default injector is 0x107,
// configuration extension "cfg", 80 bytes of login data, and default configuration number 9 for
// every question, each question kept in ShellEdition::resourceQuestions as (type, fuel, flag,
// injector, customer, sub).
#include "TestEdition.h"
#include "app/PersCodes.h"

#include <QAction>
#include <QList>

struct ShellEdition {
    static inline QList<QList<int>> resourceQuestions;
    static inline unsigned char login[80] = {};
};

inline void installEdition(quint32 bits, unsigned short sub = 0)
{
    TestEdition::reset();
    TestEdition::bits = bits;
    TestEdition::sub = sub;
    TestEdition::appName = "Test Workshop";
    TestEdition::pass = "pass-text";
    TestEdition::profile = 2;
    TestEdition::customerCode = 42;
    TestEdition::injectors = QList<int>{0x107};
    TestEdition::install();
    ShellEdition::resourceQuestions.clear();
    for (int i = 0; i < 80; ++i)
        ShellEdition::login[i] = static_cast<unsigned char>(i * 7 + 1);
    PersLib().GetConfExt = [](int) { return "cfg"; };
    PersLib().GetLoginData = []() -> const unsigned char * { return ShellEdition::login; };
    PersLib().GetResourceId = [](int type, int fuel, int flag, int injector, int customer, int subCustomer) {
        ShellEdition::resourceQuestions.append({type, fuel, flag, injector, customer, subCustomer});
        return 9;
    };
    app::initShellPersCodes();
}

namespace {
inline QAction *findAction(QObject *root, const QString &name)
{
    for (QAction *a : root->findChildren<QAction *>())
        if (a->objectName() == name)
            return a;
    return nullptr;
}
} // namespace
