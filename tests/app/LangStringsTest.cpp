// The text registry and the built-in language texts.

#include "QtPrint.h"
#include "uInit.h"
#include "uLangStrings.h"
#include "uPoReader.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QFile>

namespace {

// Loads the built-in resource ":/lang/Pelmora.<code>". A failed load is only a non-fatal
// expectation naming the code, and the file is still returned, so callers then report each key it
// lacks.
TPoFile LoadBuiltIn(const QString &code)
{
    // Referencing the start-up pulls every unit of the program into this test program,
    // so that every text is registered.
    volatile auto everyUnit = &CreateMainForm;
    (void)everyUnit;
    TPoFile po;
    EXPECT_TRUE(po.Load(QStringLiteral(":/lang/Pelmora.") + code)) << code.toStdString();
    return po;
}

} // namespace

// The German text must restore every built-in text after another language, so it
// carries every registered key with exactly the German default.
TEST(LanguageTexts, GermanCoversEveryRegisteredKeyWithItsDefault)
{
    const TPoFile de = LoadBuiltIn(QStringLiteral("de"));
    // Without this check an empty registry would let the loop below pass without testing anything.
    ASSERT_FALSE(TResStrings::All().empty());
    for (const TResString *s : TResStrings::All()) {
        // Entries is searched rather than Translations because only Entries exposes msgid, which
        // must also equal the German default.
        auto it = de.Entries().constFind(QString::fromLatin1(s->Key()));
        ASSERT_NE(it, de.Entries().constEnd()) << "missing in Pelmora.de: " << s->Key();
        EXPECT_EQ(it->msgstr, s->German()) << s->Key();
        EXPECT_EQ(it->msgid, s->German()) << s->Key();
    }
}

TEST(LanguageTexts, EnglishAndChineseTranslateEveryRegisteredKey)
{
    for (const QString &code : {QStringLiteral("en"), QStringLiteral("zh")}) {
        const TPoFile po = LoadBuiltIn(code);
        // Translations leaves out entries whose msgstr is empty (see the PoReader test), so an
        // untranslated entry fails here just as a missing one does.
        const auto tr = po.Translations();
        for (const TResString *s : TResStrings::All())
            EXPECT_TRUE(tr.contains(QString::fromLatin1(s->Key())))
                << "missing in Pelmora." << code.toStdString() << ": " << s->Key();
    }
}

// Texts that name another text name it as it reads, in every language: the
// recorder's help the run page's button that clears the values, the switch bar's
// editor the add menu's item, its help the mode it explains; and every "show"
// check box reads alike.
TEST(LanguageTexts, TextsThatNameAnotherNameItAsItReads)
{
    for (const char *code : {"de", "en", "zh"}) {
        const auto t = LoadBuiltIn(QString::fromLatin1(code)).Translations();
        // On a missing key the expectation names language and key. QHash::value then returns an
        // empty string, which every contains() check below would otherwise accept.
        auto text = [&](const char *key) {
            EXPECT_TRUE(t.contains(QLatin1String(key))) << code << ": " << key;
            return t.value(QLatin1String(key));
        };
        EXPECT_TRUE(text("upmfilerec.srecdescr").contains(text("tmainform.buttonvalreset.caption"))) << code;
        EXPECT_EQ(text("upmswitch.sswititel"), text("tmainform.menuitem_pmswitch.caption")) << code;
        // The switch bar's text must appear wrapped in straight double quotes; case is ignored for
        // the whole comparison.
        EXPECT_TRUE(text("upmswitch.sswidescr")
                        .contains(u'"' + text("upmswitch.sswiswibar") + u'"', Qt::CaseInsensitive))
            << code;
        EXPECT_EQ(text("upropertyeditor.seeshow"), text("upmcontrols.spmshow")) << code;
    }
}

TEST(ResStrings, TranslateReplacesKnownKeysAndRestoreBringsBackGerman)
{
    EXPECT_EQ(ulangstrings::stabrun.Text(), QStringLiteral("Ausführen"));
    // Of the three pairs only the first is applied, so 1 is returned. The unknown key is skipped,
    // and the empty text leaves "ulangstrings.stabedit" at its German default.
    const int n = TResStrings::Translate({{QStringLiteral("ulangstrings.stabrun"), QStringLiteral("Run")},
                                          {QStringLiteral("no.such.key"), QStringLiteral("x")},
                                          {QStringLiteral("ulangstrings.stabedit"), QString()}});
    EXPECT_EQ(n, 1);
    EXPECT_EQ(ulangstrings::stabrun.Text(), QStringLiteral("Run"));
    EXPECT_EQ(ulangstrings::stabedit.Text(), QStringLiteral("Bearbeiten")); // empty = untranslated
    EXPECT_EQ(TResStrings::Text(QStringLiteral("ulangstrings.stabrun")), QStringLiteral("Run"));
    // The registered texts are global objects shared by every test in this program, so the German
    // defaults are put back before the test ends.
    TResStrings::RestoreDefaults();
    EXPECT_EQ(ulangstrings::stabrun.Text(), QStringLiteral("Ausführen"));
}

TEST(ResStrings, FormTextFoldsNamesToTheLowerCaseKeyAndShowsUnknownKeys)
{
    // The returned file is discarded. The call is made for the start-up reference inside
    // LoadBuiltIn, so that the form's texts are registered.
    LoadBuiltIn(QStringLiteral("de"));
    // Class and control names are lower-cased into "tmainform.buttonconnect.caption". A third
    // argument replaces "caption", and an unknown key comes back as the key itself.
    EXPECT_EQ(FormText(QStringLiteral("TMainForm"), QStringLiteral("ButtonConnect")), QStringLiteral("Verbinden"));
    EXPECT_EQ(FormText(QStringLiteral("TMainForm"), QStringLiteral("IconButtonNeu"), QStringLiteral("Hint")),
              QStringLiteral("Neu"));
    EXPECT_EQ(FormText(QStringLiteral("TMainForm"), QStringLiteral("NoSuchButton")),
              QStringLiteral("tmainform.nosuchbutton.caption"));
}

TEST(PoReader, ReadsContextsReferencesContinuationsAndEscapes)
{
    // The sample holds a header with an empty msgid, an entry with a context, and one with only a
    // "#:" reference and continued msgstr lines. It also holds an untranslated entry and one with
    // no blank line before it.
    const QByteArray text =
        "# a comment\n"
        "msgid \"\"\n"
        "msgstr \"\"\n"
        "\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
        "\n"
        "#: unit.withcontext\n"
        "msgctxt \"unit.withcontext\"\n"
        "msgid \"Öffnen\"\n"
        "msgstr \"Open\"\n"
        "\n"
        "#: unit.onlyreference other.place\n"
        "msgid \"Zeile\"\n"
        "msgstr \"\"\n"
        "\"first \\\"line\\\"\\n\"\n"
        "\"second\\tpart \\\\ end\"\n"
        "#: unit.nospace\n"
        "msgctxt \"unit.nospace\"\n"
        "msgid \"Leer\"\n"
        "msgstr \"\"\n"
        "msgctxt \"unit.noblankline\"\n"
        "msgid \"Ja\"\n"
        "msgstr \"Yes\"\n";
    TPoFile po;
    ASSERT_TRUE(po.Parse(text));
    const auto &e = po.Entries();
    // The header is not counted. An entry is keyed by its msgctxt, or else by the first name after
    // "#:", so "unit.onlyreference" is used and "other.place" is not.
    EXPECT_EQ(e.size(), 4);
    EXPECT_EQ(e.value("unit.withcontext").msgid, QStringLiteral("Öffnen"));
    EXPECT_EQ(e.value("unit.withcontext").msgstr, QStringLiteral("Open"));
    EXPECT_EQ(e.value("unit.onlyreference").msgstr, QStringLiteral("first \"line\"\nsecond\tpart \\ end"));
    EXPECT_EQ(e.value("unit.noblankline").msgstr, QStringLiteral("Yes"));
    const auto tr = po.Translations();
    EXPECT_FALSE(tr.contains("unit.nospace")); // no translation: the default stays
    // Three of the four entries have a non-empty msgstr.
    EXPECT_EQ(tr.size(), 3);
}

TEST(PoReader, RejectsWhatIsNoGettextTextAndMissingFiles)
{
    TPoFile po;
    // Text with no gettext entries and empty input are both rejected.
    EXPECT_FALSE(po.Parse(QByteArray("just some\nwords\n")));
    EXPECT_FALSE(po.Parse(QByteArray()));
    QTemporaryDir dir;
    EXPECT_FALSE(po.Load(dir.filePath(QStringLiteral("absent.po"))));
    // A missing file fails, as does a resource path for a language with no built-in texts.
    EXPECT_FALSE(po.Load(QStringLiteral(":/lang/Pelmora.xx")));
}
