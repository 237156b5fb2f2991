// CCriteriaTree: the search criteria objects of a server, each at
// /com/saltfen/Tovrin/SearchCriteria/N, served through the standard
// Properties interface. The nine properties are read and written as they
// are, with no normalisation; a number of another D-Bus width is taken
// where it fits, and a value of the wrong kind or out of range is refused
// with InvalidArgs and changes nothing. One virtual object serves the whole
// subtree so that every property access can be checked against the object's
// owner (the server's Admit). Introspection is the generated adaptor's, so it
// follows the contract, with the standard interfaces beside it; the folder
// of the objects introspects with their names. Owned by the server;
// user-interface thread only.
#pragma once

#include <QDBusVirtualObject>

#include <functional>
#include <map>

#include "criteria/searchcriteria.h"

class CAutomationServer;

class CCriteriaTree : public QDBusVirtualObject {
    Q_OBJECT
public:
    explicit CCriteriaTree(CAutomationServer& server) : m_server(server) {}

    // A new criteria object (everything empty) with number n; its path.
    QString Add(quint64 n);
    // Removes the object at path; false when there is none.
    bool Remove(const QString& path);
    const CSearchCriteria* Find(const QString& path) const;

    QString introspect(const QString& path) const override;
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

private:
    CSearchCriteria* FindMutable(const QString& path);
    QString ChildNodes() const;
    QDBusMessage Get(const QDBusMessage& message, CSearchCriteria& criteria) const;
    QDBusMessage Set(const QDBusMessage& message, CSearchCriteria& criteria) const;
    QDBusMessage GetAll(const QDBusMessage& message, const CSearchCriteria& criteria) const;

    CAutomationServer& m_server;
    std::map<QString, CSearchCriteria> m_objects;
};
