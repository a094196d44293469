<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="cs_CZ">
<context>
    <name>MainWindow</name>
    <message>
        <source>LAB_MAIN_TITLE</source>
        <translation>Aktualizace firmwaru KT900</translation>
    </message>
</context>
<context>
    <name>WidgetNoDeviceDetected</name>
    <message>
        <source>LAB_NON_DECT_TITLE</source>
        <translation>Nebylo zjištěno žádné zařízení</translation>
    </message>
    <message>
        <source>LAB_NON_DECT_DES_2</source>
        <translation>1.Zavřete všechny programy, které toto zařízení používají (např. Lensworks, Streamory, OBS)</translation>
    </message>
    <message>
        <source>LAB_NON_DECT_DES</source>
        <translation>2.Ujistěte se, že je KT900 správně připojeno, a znovu klikněte na Obnovit.</translation>
    </message>
    <message>
        <source>LAB_NON_DECT_LINK</source>
        <translation>Stále máte potíže?</translation>
    </message>
    <message>
        <source>LAB_EXIT</source>
        <translation>Ukončit</translation>
    </message>
    <message>
        <source>LAB_NON_DECT_REDECT</source>
        <translation>Obnovit</translation>
    </message>
    <message>
        <source>LAB_ABNORMAL_DECT_TITLE</source>
        <translation>Byla zjištěna porucha zařízení.</translation>
    </message>
    <message>
        <source>LAB_ABNORMAL_DECT_DES</source>
        <translation>Klikněte na odkaz níže a řiďte se pokyny v FAQ.</translation>
    </message>
</context>
<context>
    <name>WidgetSuggestUpgrade</name>
    <message>
        <source>LAB_UPDATE_TITLE</source>
        <translation>Je k dispozici novější verze, doporučujeme aktualizovat na nejnovější verzi</translation>
    </message>
    <message>
        <source>LAB_VERSION_CURRENT</source>
        <translation>Aktuální verze:</translation>
    </message>
    <message>
        <source>LAB_VERSION_UPDATE</source>
        <translation>Verze aktualizace:</translation>
    </message>
    <message>
        <source>LAB_UPDATE_NOTE</source>
        <translation>Informace o aktualizaci:</translation>
    </message>
    <message>
        <source>LAB_EXIT</source>
        <translation>Ukončit</translation>
    </message>
    <message>
        <source>LAB_CONTINUE</source>
        <translation>Pokračovat</translation>
    </message>
</context>
<context>
    <name>WidgetLatestVersion</name>
    <message>
        <source>LAB_SAME_TITLE</source>
        <translation>Verzi aktualizace již máte</translation>
    </message>
    <message>
        <source>LAB_VERSION_CURRENT</source>
        <translation>Aktuální verze:</translation>
    </message>
    <message>
        <source>LAB_VERSION_UPDATE</source>
        <translation>Verze aktualizace:</translation>
    </message>
    <message>
        <source>LAB_EXIT</source>
        <translation>Ukončit</translation>
    </message>
</context>
<context>
    <name>WidgetDowngrade</name>
    <message>
        <source>LAB_DOWN_TITLE</source>
        <translation>Aktuální verze je novější než verze aktualizace. Chcete se vrátit ke starší verzi?</translation>
    </message>
    <message>
        <source>LAB_VERSION_CURRENT</source>
        <translation>Aktuální verze:</translation>
    </message>
    <message>
        <source>LAB_VERSION_UPDATE</source>
        <translation>Verze aktualizace:</translation>
    </message>
    <message>
        <source>LAB_UPDATE_NOTE</source>
        <translation>Informace o aktualizaci:</translation>
    </message>
    <message>
        <source>LAB_EXIT</source>
        <translation>Ukončit</translation>
    </message>
    <message>
        <source>LAB_CONTINUE</source>
        <translation>Pokračovat</translation>
    </message>
</context>
<context>
    <name>WidgetUpgradeConfirm</name>
    <message>
        <source>LAB_CONFIRMATION_TITLE</source>
        <translation>Potvrdit aktualizaci firmwaru</translation>
    </message>
    <message>
        <source>LAB_CONFIRMATION_DES01</source>
        <translation>1.Tato aktualizace trvá asi 2 minuty</translation>
    </message>
    <message>
        <source>LAB_CONFIRMATION_DES02</source>
        <translation>2.Během aktualizace zařízení neodpojujte.</translation>
    </message>
    <message>
        <source>LAB_CONFIRMATION_DES03</source>
        <translation>3.Nepoužívejte žádnou aplikaci, která zařízení využívá, jinak může aktualizace selhat.</translation>
    </message>
    <message>
        <source>LAB_EXIT</source>
        <translation>Ukončit</translation>
    </message>
    <message>
        <source>LAB_START_UPDATE</source>
        <translation>Aktualizovat</translation>
    </message>
</context>
<context>
    <name>WidgetUpgrading</name>
    <message>
        <source>LAB_BURNIN_TITLE</source>
        <translation>Probíhá aktualizace, neodpojujte zařízení</translation>
    </message>
    <message>
        <source>LAB_MINUTES_REMAINING</source>
        <translation>Zbývá %1 min</translation>
    </message>
</context>
<context>
    <name>WidgetUpgradeFail</name>
    <message>
        <source>LAB_FAIL_TITLE</source>
        <translation>Aktualizace se nezdařila</translation>
    </message>
    <message>
        <source>LAB_FAIL_DES01</source>
        <translation>Při řešení potíží postupujte podle odkazů níže:</translation>
    </message>
    <message>
        <source>LAB_FAIL_DES02_1</source>
        <translation>1. Projděte si naše </translation>
    </message>
    <message>
        <source>LAB_FAIL_DES02_2</source>
        <translation>FAQ</translation>
    </message>
    <message>
        <source>LAB_FAIL_DES02_3</source>
        <translation> s postupy řešení potíží</translation>
    </message>
    <message>
        <source>LAB_FAIL_DES03_1</source>
        <translation>2. Obraťte se na naši </translation>
    </message>
    <message>
        <source>LAB_FAIL_DES03_2</source>
        <translation>technickou podporu</translation>
    </message>
    <message>
        <source>LAB_FAIL_DES03_3</source>
        <translation> s žádostí o pomoc</translation>
    </message>
    <message>
        <source>LAB_OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>WidgetUpgardeSuccess</name>
    <message>
        <source>LAB_SUCCESS_DES_01</source>
        <translation>Vypněte systém a poté jej znovu zapněte, aby se aktualizace dokončila.</translation>
    </message>
    <message>
        <source>LAB_VERSION_CURRENT</source>
        <translation>Aktuální verze:</translation>
    </message>
    <message>
        <source>LAB_OK</source>
        <translation>OK</translation>
    </message>
</context>
</TS>
