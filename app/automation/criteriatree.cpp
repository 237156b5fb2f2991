/*
 * Serves each search criteria object as a D-Bus virtual object below the criteria folder path,
 * keeping the CSearchCriteria values in a map keyed by object path. handleMessage first lets the
 * server admit or refuse each method call. It then answers introspection of the folder with the
 * child node list, and routes Properties Get, Set and GetAll on a known path to helpers that check
 * the signature and interface before reading or writing a field. A table of nine names and kinds
 * drives property lookup, the conversion of incoming values and the walk in GetAll. Read and Write
 * map each name to its field.
 */
#include "criteriatree.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVariant>
#include <QMetaClassInfo>
#include <QVariantMap>

#include <cmath>
#include <limits>

#include "automationnames.h"
#include "automationserver.h"
#include "searchcriteriaadaptor.h"

namespace {

// Standard interface names compared with message.interface() in handleMessage; the criteria
// interface itself is checked in CheckArguments.
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");
const QString kIntrospectable = QStringLiteral("org.freedesktop.DBus.Introspectable");

// The nine properties in their designed order, with their D-Bus types.
enum class Kind { kString, kDate, kInt, kMask, kBool };
// One row of the property table: the D-Bus name that FindProperty matches and the kind that AsKind
// converts an incoming value to.
struct Property {
    const char* name;
    Kind kind;
};
// FindProperty searches this table and GetAll walks it. A row added here also needs a branch in
// Read and Write, whose last branches fall through to Attributes.
constexpr Property kPropertyList[] = {
    {"FileName", Kind::kString}, {"OnOrBefore", Kind::kDate}, {"OnOrAfter", Kind::kDate},
    {"FolderName", Kind::kString}, {"MinSize", Kind::kInt},   {"MaxSize", Kind::kInt},
    {"Reverse", Kind::kBool},      {"Soundex", Kind::kBool},  {"Attributes", Kind::kMask},
};

// Linear search by exact, case-sensitive name; nullptr for a name not in the table, which Get and
// Set turn into UnknownProperty.
const Property* FindProperty(const QString& name) {
    for (const Property& p : kPropertyList)
        if (name == QLatin1String(p.name)) return &p;
    return nullptr;
}

// Gives the value that Get and GetAll send: the byte strings as UTF-8 text, the sizes and the mask
// as int, the flags as bool from any nonzero field. Callers check the name first, so any name not
// matched above reaches the last line and returns Attributes.
QVariant Read(const CSearchCriteria& c, const QString& name) {
    if (name == QLatin1String("FileName")) return QString::fromUtf8(c.FileName);
    if (name == QLatin1String("OnOrBefore")) return c.OnOrBefore;
    if (name == QLatin1String("OnOrAfter")) return c.OnOrAfter;
    if (name == QLatin1String("FolderName")) return QString::fromUtf8(c.FolderName);
    if (name == QLatin1String("MinSize")) return int(c.MinSize);
    if (name == QLatin1String("MaxSize")) return int(c.MaxSize);
    if (name == QLatin1String("Reverse")) return c.Reverse != 0;
    if (name == QLatin1String("Soundex")) return c.Soundex != 0;
    return int(c.Attributes);
}

// The value in the property's own type, or an invalid QVariant. A number
// of any D-Bus width is taken where it fits, as automation clients expect of
// a property (a date in whole days, a flag as 0 or 1, a mask as unsigned);
// a text for a number, a number for a text and a date that is no number are
// refused.
QVariant AsKind(const QVariant& value, Kind kind) {
    // The decision rests on the metatype the D-Bus demarshaller gave the value: each integer width
    // (y, n, q, i, u, x, t) and d arrive as the Qt types listed below.
    const int type = value.metaType().id();
    // Text properties take only a QString; an object path or a signature arrives as another type
    // and is refused.
    if (kind == Kind::kString)
        return type == QMetaType::QString ? value : QVariant();
    // A D-Bus boolean is taken as it is for a flag; for any other kind a bool reaches the default
    // branch below and is refused.
    if (kind == Kind::kBool && type == QMetaType::Bool) return value;
    bool integral = true;
    switch (type) {
        case QMetaType::UChar: case QMetaType::Short: case QMetaType::UShort:
        case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong:
        case QMetaType::ULongLong: break;
        case QMetaType::Double: integral = false; break;
        default: return {};
    }
    // A uint64 above the qint64 maximum would come out of toLongLong negative, so it is refused
    // before conversion; 2^63 never becomes a date of -2^63.
    if (integral && type == QMetaType::ULongLong &&
        value.toULongLong() > static_cast<qulonglong>(std::numeric_limits<qint64>::max()))
        return {};
    // From here every number is a double; integers up to 2^53 convert exactly, which covers every
    // value the int and mask ranges accept.
    const double number = integral ? double(value.toLongLong()) : value.toDouble();
    // NaN and the infinities a D-Bus double can carry are refused for every kind, dates included.
    if (!std::isfinite(number)) return {};
    switch (kind) {
        // A date keeps any finite value, fractions included.
        case Kind::kDate: return number;
        // Any nonzero number sets a flag: 2 and -1 set it, 0 and 0.0 clear it.
        case Kind::kBool: return number != 0;
        case Kind::kInt:
        case Kind::kMask: {
            // Both kinds share the qint32 minimum, so a mask takes -1 as well as 4294967295; Write
            // casts both through quint32 and stores the same 0xFFFFFFFF.
            const double low = std::numeric_limits<qint32>::min();
            const double high = kind == Kind::kMask ? double(std::numeric_limits<quint32>::max())
                                                    : double(std::numeric_limits<qint32>::max());
            // A fraction is refused, not rounded: 3.5 fails the trunc test, while 3.0 sent as a
            // double passes and comes back as the integer 3.
            if (number != std::trunc(number) || number < low || number > high) return {};
            return qlonglong(number);
        }
        case Kind::kString: break;
    }
    return {};
}

// Takes only values that AsKind has already converted, so each conversion here is exact within the
// checked ranges. As in Read, a name not matched falls through to Attributes, so callers pass only
// table names.
void Write(CSearchCriteria& c, const QString& name, const QVariant& v) {
    if (name == QLatin1String("FileName")) c.FileName = v.toString().toStdString();
    else if (name == QLatin1String("OnOrBefore")) c.OnOrBefore = v.toDouble();
    else if (name == QLatin1String("OnOrAfter")) c.OnOrAfter = v.toDouble();
    else if (name == QLatin1String("FolderName")) c.FolderName = v.toString().toStdString();
    else if (name == QLatin1String("MinSize")) c.MinSize = static_cast<qint32>(v.toLongLong());
    else if (name == QLatin1String("MaxSize")) c.MaxSize = static_cast<qint32>(v.toLongLong());
    else if (name == QLatin1String("Reverse")) c.Reverse = v.toBool() ? 1 : 0;
    else if (name == QLatin1String("Soundex")) c.Soundex = v.toBool() ? 1 : 0;
    else c.Attributes = static_cast<DWORD>(static_cast<quint32>(v.toLongLong()));
}

// The interface XML comes from the class info on SearchCriteriaAdaptor, so it matches the
// adaptor's declared interface; empty text if that class info is missing.
QString CriteriaIntrospection() {
    const QMetaObject& meta = SearchCriteriaAdaptor::staticMetaObject;
    const int index = meta.indexOfClassInfo("D-Bus Introspection");
    return index < 0 ? QString() : QString::fromUtf8(meta.classInfo(index).value());
}

// The standard interfaces every object answers (Peer is answered by the bus
// library itself), described as the toolkit describes them for its own
// objects: clients that marshal by the introspection data need them.
constexpr char kStandardInterfaces[] = R"(  <interface name="org.freedesktop.DBus.Properties">
    <method name="Get">
      <arg name="interface_name" type="s" direction="in"/>
      <arg name="property_name" type="s" direction="in"/>
      <arg name="value" type="v" direction="out"/>
    </method>
    <method name="Set">
      <arg name="interface_name" type="s" direction="in"/>
      <arg name="property_name" type="s" direction="in"/>
      <arg name="value" type="v" direction="in"/>
    </method>
    <method name="GetAll">
      <arg name="interface_name" type="s" direction="in"/>
      <arg name="values" type="a{sv}" direction="out"/>
    </method>
    <signal name="PropertiesChanged">
      <arg name="interface_name" type="s" direction="out"/>
      <arg name="changed_properties" type="a{sv}" direction="out"/>
      <arg name="invalidated_properties" type="as" direction="out"/>
    </signal>
  </interface>
  <interface name="org.freedesktop.DBus.Introspectable">
    <method name="Introspect">
      <arg name="xml_data" type="s" direction="out"/>
    </method>
  </interface>
  <interface name="org.freedesktop.DBus.Peer">
    <method name="Ping"/>
    <method name="GetMachineId">
      <arg name="machine_uuid" type="s" direction="out"/>
    </method>
  </interface>
)";

// Wraps interface or node elements in the DOCTYPE and the root node; the body brings its own
// indentation and newlines.
QString IntrospectionDocument(const QString& body) {
    return QStringLiteral(
               "<!DOCTYPE node PUBLIC \"-//freedesktop//DTD D-BUS Object Introspection 1.0//EN\"\n"
               "\"http://www.freedesktop.org/standards/dbus/1.0/introspect.dtd\">\n<node>\n") +
           body + QStringLiteral("</node>\n");
}

}  // namespace

// n must be unique among live objects: emplace leaves an existing entry as it is and still returns
// the path, so calling Add(3) twice keeps the first object's values at .../3.
QString CCriteriaTree::Add(quint64 n) {
    const QString path = automation::kCriteriaPath + QLatin1Char('/') + QString::number(n);
    m_objects.emplace(path, CSearchCriteria(true));
    return path;
}

// erase by key returns 0 or 1, so this tells a removed object from a missing one.
bool CCriteriaTree::Remove(const QString& path) { return m_objects.erase(path) != 0; }

// The pointer goes into a map node, which std::map never moves, so it stays valid until that entry
// is erased.
const CSearchCriteria* CCriteriaTree::Find(const QString& path) const {
    auto it = m_objects.find(path);
    return it == m_objects.end() ? nullptr : &it->second;
}

CSearchCriteria* CCriteriaTree::FindMutable(const QString& path) {
    auto it = m_objects.find(path);
    return it == m_objects.end() ? nullptr : &it->second;
}

// Returns only the interface elements, which the caller wraps with IntrospectionDocument; a path
// with no object gives empty text.
QString CCriteriaTree::introspect(const QString& path) const {
    if (!Find(path)) return {};
    return CriteriaIntrospection() + QLatin1String(kStandardInterfaces);
}

// Lists each object's last path segment in std::map order, which compares QStrings as text, so
// object 10 is listed before object 9.
QString CCriteriaTree::ChildNodes() const {
    const QString prefix = automation::kCriteriaPath + QLatin1Char('/');
    QString nodes;
    for (const auto& [path, criteria] : m_objects)
        nodes += QStringLiteral("  <node name=\"%1\"/>\n").arg(path.mid(prefix.size()));
    return nodes;
}

// Returns false for anything but a method call, leaving it to the connection. Every method call
// gets exactly one message sent on one of the branches below, and returns true.
bool CCriteriaTree::handleMessage(const QDBusMessage& message, const QDBusConnection& connection) {
    if (message.type() != QDBusMessage::MethodCallMessage) return false;
    QDBusMessage refusal;
    // Admission comes before any lookup, so a refused caller gets the same refusal whether or not
    // the path names an object; AdmitMessage fills in the reply to send.
    if (!m_server.AdmitMessage(message, refusal)) {
        connection.send(refusal);
        return true;
    }
    const bool introspection = message.interface() == kIntrospectable &&
                               message.member() == QLatin1String("Introspect");
    // The folder of the objects names them, so that a client can walk the tree.
    if (introspection && message.path() == automation::kCriteriaPath) {
        connection.send(message.createReply(IntrospectionDocument(
            QLatin1String(kStandardInterfaces) + ChildNodes())));
        return true;
    }
    // Any path without an entry gets UnknownObject, including the folder itself for calls other
    // than Introspect.
    CSearchCriteria* criteria = FindMutable(message.path());
    if (!criteria) {
        connection.send(message.createErrorReply(QDBusError::UnknownObject,
                                                 QStringLiteral("No such criteria object")));
        return true;
    }
    QDBusMessage reply;
    if (message.interface() == kProperties && message.member() == QLatin1String("Get"))
        reply = Get(message, *criteria);
    else if (message.interface() == kProperties && message.member() == QLatin1String("Set"))
        reply = Set(message, *criteria);
    else if (message.interface() == kProperties && message.member() == QLatin1String("GetAll"))
        reply = GetAll(message, *criteria);
    else if (introspection)
        reply = message.createReply(IntrospectionDocument(introspect(message.path())));
    else
        reply = message.createErrorReply(QDBusError::UnknownMethod,
                                         QStringLiteral("No such method on a criteria object"));
    connection.send(reply);
    return true;
}

namespace {

// Accepts only the exact signature, and the first argument is always the interface name, so
// arguments().at(0) is present once the signature has matched. A wrong signature answers
// InvalidArgs and a foreign interface UnknownInterface; in both cases error holds the reply.
bool CheckArguments(const QDBusMessage& message, const char* signature, QDBusMessage& error) {
    if (message.signature() == QLatin1String(signature)) {
        // An empty interface name stands for any, as the standard allows.
        const QString interface = message.arguments().at(0).toString();
        if (interface.isEmpty() || interface == automation::kCriteriaInterface) return true;
        error = message.createErrorReply(QDBusError::UnknownInterface,
                                         QStringLiteral("No such interface"));
        return false;
    }
    error = message.createErrorReply(QDBusError::InvalidArgs,
                                     QStringLiteral("Expected arguments of type ") +
                                         QLatin1String(signature));
    return false;
}

}  // namespace

QDBusMessage CCriteriaTree::Get(const QDBusMessage& message, CSearchCriteria& criteria) const {
    QDBusMessage error;
    if (!CheckArguments(message, "ss", error)) return error;
    const QString name = message.arguments().at(1).toString();
    if (!FindProperty(name))
        return message.createErrorReply(QDBusError::UnknownProperty,
                                        QStringLiteral("No such property: ") + name);
    return message.createReply(QVariant::fromValue(QDBusVariant(Read(criteria, name))));
}

// Nothing is written unless both the name and the converted value pass, so a refused Set leaves
// the object as it was. For example, MinSize sent as uint64 10 stores 10, while the string "10" is
// refused.
QDBusMessage CCriteriaTree::Set(const QDBusMessage& message, CSearchCriteria& criteria) const {
    QDBusMessage error;
    if (!CheckArguments(message, "ssv", error)) return error;
    const QString name = message.arguments().at(1).toString();
    const Property* property = FindProperty(name);
    if (!property)
        return message.createErrorReply(QDBusError::UnknownProperty,
                                        QStringLiteral("No such property: ") + name);
    const QVariant value =
        AsKind(qvariant_cast<QDBusVariant>(message.arguments().at(2)).variant(), property->kind);
    if (!value.isValid())
        return message.createErrorReply(QDBusError::InvalidArgs,
                                        QStringLiteral("Wrong type or value for property ") + name);
    Write(criteria, name, value);
    return message.createReply();
}

// Reads every table property into a QVariantMap, which the reply marshals as a{sv}.
QDBusMessage CCriteriaTree::GetAll(const QDBusMessage& message,
                                   const CSearchCriteria& criteria) const {
    QDBusMessage error;
    if (!CheckArguments(message, "s", error)) return error;
    QVariantMap all;
    for (const Property& p : kPropertyList) {
        const QString name = QLatin1String(p.name);
        all.insert(name, Read(criteria, name));
    }
    return message.createReply(QVariant::fromValue(all));
}
