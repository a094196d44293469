// The tool's compiled-in resources: the 15 translations and the images.
// The program links kt731n2_resources and never calls Q_INIT_RESOURCE, so
// every lookup below also checks that the resources register themselves.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QResource>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTranslator>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

// One translatable text: the translation context, the key passed as the source text, and the exact
// English result expected from the "us" file.
struct Text {
  const char* context;
  const char* key;
  const char* english;
};

// Every key of every context, with the English words of the "us" file.
const Text kTexts[] = {
    {"MainWindow", "LAB_MAIN_TITLE", "KT900 Firmware Update"},
    {"WidgetNoDeviceDetected", "LAB_NON_DECT_TITLE", "No device detected"},
    {"WidgetNoDeviceDetected", "LAB_NON_DECT_DES_2",
     "1.Close all the programs that are using this device (e.g.Lensworks,  Streamory, OBS )"},
    {"WidgetNoDeviceDetected", "LAB_NON_DECT_DES", "2.Make sure KT900 is properly connected, and refresh again."},
    {"WidgetNoDeviceDetected", "LAB_NON_DECT_LINK", "Still have problems"},
    {"WidgetNoDeviceDetected", "LAB_EXIT", "Quit"},
    {"WidgetNoDeviceDetected", "LAB_NON_DECT_REDECT", "Refresh"},
    {"WidgetNoDeviceDetected", "LAB_ABNORMAL_DECT_TITLE", "Device abnormality detected."},
    {"WidgetNoDeviceDetected", "LAB_ABNORMAL_DECT_DES", "Click the link below for the reference of FAQ instructions."},
    {"WidgetSuggestUpgrade", "LAB_UPDATE_TITLE",
     "There's a newer version, we recommend updating to the latest version"},
    {"WidgetSuggestUpgrade", "LAB_VERSION_CURRENT", "Current version:"},
    {"WidgetSuggestUpgrade", "LAB_VERSION_UPDATE", "Update version:"},
    {"WidgetSuggestUpgrade", "LAB_UPDATE_NOTE", "Update information:"},
    {"WidgetSuggestUpgrade", "LAB_EXIT", "Quit"},
    {"WidgetSuggestUpgrade", "LAB_CONTINUE", "Continue"},
    {"WidgetLatestVersion", "LAB_SAME_TITLE", "You already have the update version"},
    {"WidgetLatestVersion", "LAB_VERSION_CURRENT", "Current version:"},
    {"WidgetLatestVersion", "LAB_VERSION_UPDATE", "Update version:"},
    {"WidgetLatestVersion", "LAB_EXIT", "Quit"},
    {"WidgetDowngrade", "LAB_DOWN_TITLE",
     "Current version is newer than the update version, do you want to revert to the older version?"},
    {"WidgetDowngrade", "LAB_VERSION_CURRENT", "Current version:"},
    {"WidgetDowngrade", "LAB_VERSION_UPDATE", "Update version:"},
    {"WidgetDowngrade", "LAB_UPDATE_NOTE", "Update information:"},
    {"WidgetDowngrade", "LAB_EXIT", "Quit"},
    {"WidgetDowngrade", "LAB_CONTINUE", "Continue"},
    {"WidgetUpgradeConfirm", "LAB_CONFIRMATION_TITLE", "Confirm firmware update"},
    {"WidgetUpgradeConfirm", "LAB_CONFIRMATION_DES01", "1.This update takes about 2 minutes"},
    {"WidgetUpgradeConfirm", "LAB_CONFIRMATION_DES02", "2.Do not remove device while updating."},
    {"WidgetUpgradeConfirm", "LAB_CONFIRMATION_DES03",
     "3.Do not use any application that will occupy the device as it may cause update failure."},
    {"WidgetUpgradeConfirm", "LAB_EXIT", "Quit"},
    {"WidgetUpgradeConfirm", "LAB_START_UPDATE", "Begin Update"},
    {"WidgetUpgrading", "LAB_BURNIN_TITLE", "Updating, do not remove the device"},
    {"WidgetUpgrading", "LAB_MINUTES_REMAINING", "%1 minutes remaining"},
    {"WidgetUpgradeFail", "LAB_FAIL_TITLE", "Update Failed"},
    {"WidgetUpgradeFail", "LAB_FAIL_DES01", "Please follow the links below to troubleshoot:"},
    {"WidgetUpgradeFail", "LAB_FAIL_DES02_1", "1. Refer to our "},
    {"WidgetUpgradeFail", "LAB_FAIL_DES02_2", "FAQ"},
    {"WidgetUpgradeFail", "LAB_FAIL_DES02_3", " for troubleshooting steps"},
    {"WidgetUpgradeFail", "LAB_FAIL_DES03_1", "2. Ask our "},
    {"WidgetUpgradeFail", "LAB_FAIL_DES03_2", "technical support"},
    {"WidgetUpgradeFail", "LAB_FAIL_DES03_3", " for assistance"},
    {"WidgetUpgradeFail", "LAB_OK", "OK"},
    {"WidgetUpgardeSuccess", "LAB_SUCCESS_DES_01",
     "Please power off your system, and then power on to complete the update."},
    {"WidgetUpgardeSuccess", "LAB_VERSION_CURRENT", "Current version:"},
    {"WidgetUpgardeSuccess", "LAB_OK", "OK"},
};

// The nine contexts that appear in `kTexts`; the title and percentage check walks each of them.
const char* const kContexts[] = {"MainWindow",          "WidgetNoDeviceDetected", "WidgetSuggestUpgrade",
                                 "WidgetLatestVersion", "WidgetDowngrade",        "WidgetUpgradeConfirm",
                                 "WidgetUpgrading",     "WidgetUpgradeFail",      "WidgetUpgardeSuccess"};

// The 15 language codes, each naming one file through `QmPath`; the parameterised suite runs once
// per code.
const char* const kLanguageCodes[] = {"br", "cn", "cz", "de", "es", "fr", "hu", "it",
                                      "jp", "kr", "nl", "pl", "ru", "tw", "us"};

// Names that stay the same in every language.
const char* const kProtectedNames[] = {"KT900", "Lensworks", "Streamory", "OBS"};

QString QmPath(const QString& code) { return QStringLiteral(":/languages/kt731n2_%1.qm").arg(code); }

// Returns null when the file cannot be loaded, so callers check for null before translating.
std::unique_ptr<QTranslator> LoadTranslation(const QString& code) {
  auto translator = std::make_unique<QTranslator>();
  if (!translator->load(QmPath(code))) return nullptr;
  return translator;
}

struct ImageSize {
  std::string name;
  int width;
  int height;
};

// Button image sets: one image per state, base + "_n", "_m", "_d", "_c".
const std::vector<ImageSize>& StateSets() {
  // 14 sets of four states each give 56 images. Together with the 11 single images in
  // `ImageInventory` that makes the 67 the inventory test expects.
  static const std::vector<ImageSize> sets = {
      {"btn_closed", 22, 22},
      {"btn_t_c", 116, 32},
      {"btn_t_o_c", 116, 32},
      {"btn_c", 100, 32},
      {"btn_o_c", 100, 32},
      {"btn_l", 7, 32},
      {"btn_r", 7, 32},
      {"btn_px", 1, 32},
      {"btn_o_l", 7, 32},
      {"btn_o_r", 7, 32},
      {"btn_o_px", 1, 32},
      {"tittle_button_close", 18, 18},
      {"tittle_button_max", 18, 18},
      {"tittle_button_min", 18, 18},
  };
  return sets;
}

// The image folder: single files and the state sets.
std::vector<ImageSize> ImageInventory() {
  std::vector<ImageSize> images = {
      {"img_bg", 630, 411},        {"logo_QVX", 114, 17},         {"ico_failed", 48, 48},
      {"ico_info", 48, 48},        {"ico_warning", 48, 48},       {"ico_fw_upgrade", 48, 48},
      {"ico_complete", 48, 48},    {"img_example01", 396, 140},   {"img_example02", 396, 140},
      {"img_example03", 481, 140}, {"progress_bar_style", 9, 10},
  };
  for (const ImageSize& set : StateSets()) {
    // Each set expands to four names that share the set's size, for example "btn_l_n", "btn_l_m",
    // "btn_l_d" and "btn_l_c", all 7 by 32.
    for (const char* suffix : {"_n", "_m", "_d", "_c"}) {
      images.push_back({set.name + suffix, set.width, set.height});
    }
  }
  return images;
}

QImage ResourceImage(const std::string& name) {
  // A missing resource gives a null image; the inventory test asserts against that before checking
  // the size.
  return QImage(QStringLiteral(":/images/%1.png").arg(QString::fromStdString(name)));
}

}  // namespace

// Readable failure messages for the toolkit's string types.
void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }
// These overloads let gtest print the toolkit's types in failure messages instead of raw bytes.
void PrintTo(const QStringList& list, std::ostream* os) { *os << list.join(", ").toStdString(); }
void PrintTo(const QImage& image, std::ostream* os) { *os << "image " << image.width() << "x" << image.height(); }

// Every language file has to be reachable without any explicit initialisation call. Two sample
// resources, one translation and the background image, must be stored with no compression.
TEST(ToolResources, AreRegisteredAndStoredUncompressed) {
  for (const char* code : kLanguageCodes) {
    const QString path = QmPath(QString::fromLatin1(code));
    EXPECT_TRUE(QFile::exists(path)) << path.toStdString();
  }
  for (const char* path : {":/languages/kt731n2_us.qm", ":/images/img_bg.png"}) {
    const QResource resource{QString::fromLatin1(path)};
    ASSERT_TRUE(resource.isValid()) << path;
    EXPECT_EQ(resource.compressionAlgorithm(), QResource::NoCompression) << path;
  }
}

// The English file is checked word for word against `kTexts`, so a change to any English text has
// to be made in both places.
TEST(ToolTranslations, EnglishTextsAreExact) {
  const auto english = LoadTranslation(QStringLiteral("us"));
  ASSERT_NE(english, nullptr);
  for (const Text& text : kTexts) {
    EXPECT_EQ(english->translate(text.context, text.key).toStdString(), text.english)
        << text.context << "/" << text.key;
  }
}

// A key the file lacks would show as the key itself (the toolkit's fallback
// for an empty result), so every key must have a non-empty text.
class EveryLanguage : public testing::TestWithParam<const char*> {
 protected:
  // An assertion failing in `SetUp` skips the test body, so each test below may use `translator_`
  // without a null check.
  void SetUp() override {
    translator_ = LoadTranslation(QString::fromLatin1(GetParam()));
    ASSERT_NE(translator_, nullptr) << "cannot load " << GetParam();
  }
  QString Tr(const Text& text) const { return translator_->translate(text.context, text.key); }
  bool IsEnglish() const { return std::string(GetParam()) == "us"; }

  std::unique_ptr<QTranslator> translator_;
};

// Each text of each language must be non-blank and must differ from its key.
TEST_P(EveryLanguage, TranslatesEveryKeyOfEveryContext) {
  for (const Text& text : kTexts) {
    const QString words = Tr(text);
    EXPECT_FALSE(words.trimmed().isEmpty()) << text.context << "/" << text.key;
    EXPECT_NE(words, QString::fromLatin1(text.key)) << text.context << "/" << text.key;
    // A sentence copied over from English is an untranslated entry; single
    // words such as "OK" or "FAQ" may well stay the same.
    if (!IsEnglish() && QString::fromLatin1(text.english).trimmed().contains(' ')) {
      EXPECT_NE(words, QString::fromLatin1(text.english)) << text.context << "/" << text.key;
    }
  }
}

TEST_P(EveryLanguage, KeepsPlaceholderNumbersAndNames) {
  for (const Text& text : kTexts) {
    const QString words = Tr(text);
    const QString english = QString::fromLatin1(text.english);
    SCOPED_TRACE(std::string(text.context) + "/" + text.key + ": " + words.toStdString());
    // Each translation must keep as many "%1" markers as its English text (one for
    // LAB_MINUTES_REMAINING, none elsewhere), and no "%2" may appear.
    EXPECT_EQ(words.count(QStringLiteral("%1")), english.count(QStringLiteral("%1")));
    EXPECT_FALSE(words.contains(QStringLiteral("%2")));
    for (const char* name : kProtectedNames) {
      if (english.contains(QString::fromLatin1(name))) {
        EXPECT_TRUE(words.contains(QString::fromLatin1(name))) << name;
      }
    }
    // Numbered lines carry their number ("1.", "2.", "3.") in every language.
    if (english.size() > 1 && english[0].isDigit() && english[1] == '.') {
      EXPECT_TRUE(words.startsWith(english.left(2)));
    }
  }
}

TEST_P(EveryLanguage, MinutesRemainingTakesTheNumber) {
  const QString pattern = translator_->translate("WidgetUpgrading", "LAB_MINUTES_REMAINING");
  ASSERT_EQ(pattern.count(QStringLiteral("%1")), 1) << pattern.toStdString();
  // Filling the pattern with 7 must leave the digit in the text and no "%" behind; this catches a
  // mistyped marker such as "% 1".
  const QString filled = pattern.arg(7);
  EXPECT_TRUE(filled.contains('7'));
  EXPECT_FALSE(filled.contains('%'));
}

TEST_P(EveryLanguage, LeavesTitlesAndInitialPercentageUntranslated) {
  // An empty result makes the toolkit show the source text unchanged.
  for (const char* context : kContexts) {
    // In all nine contexts, "Form", "MainWindow" and "0%" must translate to empty, so each is
    // shown as written.
    for (const char* source : {"Form", "MainWindow", "0%"}) {
      EXPECT_TRUE(translator_->translate(context, source).isEmpty()) << context << "/" << source;
    }
  }
}

// The name generator uses the language code itself as the test name, for example
// "ToolTranslations/EveryLanguage.TranslatesEveryKeyOfEveryContext/de".
INSTANTIATE_TEST_SUITE_P(ToolTranslations, EveryLanguage, testing::ValuesIn(kLanguageCodes),
                         [](const testing::TestParamInfo<const char*>& param) { return std::string(param.param); });

TEST(ToolImages, InventoryIsCompleteWithExactSizes) {
  const std::vector<ImageSize> inventory = ImageInventory();
  // 11 single images plus 14 sets of 4 states.
  ASSERT_EQ(inventory.size(), 67u);
  QStringList wanted;
  for (const ImageSize& image : inventory) {
    const QImage picture = ResourceImage(image.name);
    ASSERT_FALSE(picture.isNull()) << image.name;
    EXPECT_EQ(picture.width(), image.width) << image.name;
    EXPECT_EQ(picture.height(), image.height) << image.name;
    wanted.append(QString::fromStdString(image.name) + ".png");
  }
  // The folder listing and the inventory are sorted and then compared, so an extra file in the
  // resources fails the test just as a missing one does.
  QStringList present = QDir(QStringLiteral(":/images")).entryList(QDir::Files);
  present.sort();
  wanted.sort();
  EXPECT_EQ(present, wanted);
}

TEST(ToolImages, EveryImageHasContent) {
  for (const ImageSize& image : ImageInventory()) {
    const QImage picture = ResourceImage(image.name).convertToFormat(QImage::Format_ARGB32);
    QSet<QRgb> colours;
    // Scanning stops as soon as a second colour is found, so an image that is not flat costs only
    // a few pixels.
    for (int y = 0; y < picture.height() && colours.size() < 2; ++y) {
      for (int x = 0; x < picture.width() && colours.size() < 2; ++x) {
        colours.insert(picture.pixel(x, y));
      }
    }
    // A completely flat image, of any size, fails here.
    EXPECT_GE(colours.size(), 2) << image.name << " is a single flat colour";
  }
}

// Each state of a button set, and each icon, must be told apart on screen.
TEST(ToolImages, NoTwoImagesAreTheSame) {
  const std::vector<ImageSize> inventory = ImageInventory();
  std::vector<QImage> pictures;
  for (const ImageSize& image : inventory) {
    pictures.push_back(ResourceImage(image.name).convertToFormat(QImage::Format_ARGB32));
  }
  // Each pair is compared once, which for 67 images makes 67 × 66 / 2 = 2211 comparisons.
  // Converting every image to one format first makes equality depend on the pixels and not on how
  // each image is stored.
  for (size_t a = 0; a < pictures.size(); ++a) {
    for (size_t b = a + 1; b < pictures.size(); ++b) {
      EXPECT_NE(pictures[a], pictures[b]) << inventory[a].name << " equals " << inventory[b].name;
    }
  }
}

// An image of at most 256 colours is stored with a palette, which the tool
// decodes in about a third of the time at start (the 630 x 411 background
// above all); only the three large pictures have more colours.
TEST(ToolImages, FewColouredImagesAreStoredWithAPalette) {
  int withPalette = 0;
  for (const ImageSize& image : ImageInventory()) {
    const QImage stored = ResourceImage(image.name);
    const QImage picture = stored.convertToFormat(QImage::Format_ARGB32);
    QSet<QRgb> colours;
    // Counting stops at 257 colours, which is enough to tell that an image does not fit a palette.
    for (int y = 0; y < picture.height() && colours.size() <= 256; ++y) {
      for (int x = 0; x < picture.width() && colours.size() <= 256; ++x) colours.insert(picture.pixel(x, y));
    }
    if (colours.size() > 256) continue;
    EXPECT_EQ(stored.format(), QImage::Format_Indexed8) << image.name;
    ++withPalette;
  }
  // 64 is the 67 images minus the three with more than 256 colours.
  EXPECT_EQ(withPalette, 64);
}

// Translations and image decoding need no window system, so a core
// application is enough (and keeps the platform plugin out of the leak check).
int main(int argc, char** argv) {
  // The core application has to exist before any test loads a translation or decodes an image.
  QCoreApplication app(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
