#pragma once

// Builds a small QML scene from text in a real engine with the screens' module, for the tests of
// components outside the shell.

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <gtest/gtest.h>
#include <memory>

namespace ScreensTest {

class QmlSnippet {
public:
    explicit QmlSnippet(const QByteArray &qml)
    {
        engine.addImportPath(QStringLiteral("qrc:/"));
        QQmlComponent component(&engine);
        component.setData(qml, QUrl(QStringLiteral("qrc:/snippet.qml")));
        root.reset(qobject_cast<QQuickItem *>(component.create()));
        EXPECT_NE(root, nullptr) << component.errorString().toStdString();
        if (root) {
            root->setParentItem(window.contentItem());
            window.resize(400, 300);
            window.show();
        }
    }

    QQuickItem *item() const { return root.get(); }
    QQuickWindow &view() { return window; }

private:
    QQmlEngine engine;
    QQuickWindow window;
    std::unique_ptr<QQuickItem> root;
};

} // namespace ScreensTest
