<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>MainWindow</name>
    <message>
        <source>LAB_MAIN_TITLE</source>
        <translation>KT900 Firmware-Update</translation>
    </message>
</context>
<context>
    <name>WidgetNoDeviceDetected</name>
    <message>
        <source>LAB_NON_DECT_TITLE</source>
        <translation>Kein Gerät erkannt</translation>
    </message>
    <message>
        <source>LAB_NON_DECT_DES_2</source>
        <translation>1.Schließen Sie alle Programme, die dieses Gerät nutzen (z. B. Lensworks, Streamory, OBS)</translation>
    </message>
    <message>
        <source>LAB_NON_DECT_DES</source>
        <translation>2.Prüfen Sie, ob das KT900 richtig angeschlossen ist, und aktualisieren Sie erneut.</translation>
    </message>
    <message>
        <source>LAB_NON_DECT_LINK</source>
        <translation>Weiterhin Probleme?</translation>
    </message>
    <message>
        <source>LAB_EXIT</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <source>LAB_NON_DECT_REDECT</source>
        <translation>Aktualisieren</translation>
    </message>
    <message>
        <source>LAB_ABNORMAL_DECT_TITLE</source>
        <translation>Gerätefehler erkannt.</translation>
    </message>
    <message>
        <source>LAB_ABNORMAL_DECT_DES</source>
        <translation>Über den Link unten finden Sie Hinweise in den FAQ.</translation>
    </message>
</context>
<context>
    <name>WidgetSuggestUpgrade</name>
    <message>
        <source>LAB_UPDATE_TITLE</source>
        <translation>Eine neuere Version ist verfügbar. Wir empfehlen, auf die neueste Version zu aktualisieren.</translation>
    </message>
    <message>
        <source>LAB_VERSION_CURRENT</source>
        <translation>Aktuelle Version:</translation>
    </message>
    <message>
        <source>LAB_VERSION_UPDATE</source>
        <translation>Update-Version:</translation>
    </message>
    <message>
        <source>LAB_UPDATE_NOTE</source>
        <translation>Update-Informationen:</translation>
    </message>
    <message>
        <source>LAB_EXIT</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <source>LAB_CONTINUE</source>
        <translation>Weiter</translation>
    </message>
</context>
<context>
    <name>WidgetLatestVersion</name>
    <message>
        <source>LAB_SAME_TITLE</source>
        <translation>Die Update-Version ist bereits installiert</translation>
    </message>
    <message>
        <source>LAB_VERSION_CURRENT</source>
        <translation>Aktuelle Version:</translation>
    </message>
    <message>
        <source>LAB_VERSION_UPDATE</source>
        <translation>Update-Version:</translation>
    </message>
    <message>
        <source>LAB_EXIT</source>
        <translation>Beenden</translation>
    </message>
</context>
<context>
    <name>WidgetDowngrade</name>
    <message>
        <source>LAB_DOWN_TITLE</source>
        <translation>Die aktuelle Version ist neuer als die Update-Version. Möchten Sie zur älteren Version zurückkehren?</translation>
    </message>
    <message>
        <source>LAB_VERSION_CURRENT</source>
        <translation>Aktuelle Version:</translation>
    </message>
    <message>
        <source>LAB_VERSION_UPDATE</source>
        <translation>Update-Version:</translation>
    </message>
    <message>
        <source>LAB_UPDATE_NOTE</source>
        <translation>Update-Informationen:</translation>
    </message>
    <message>
        <source>LAB_EXIT</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <source>LAB_CONTINUE</source>
        <translation>Weiter</translation>
    </message>
</context>
<context>
    <name>WidgetUpgradeConfirm</name>
    <message>
        <source>LAB_CONFIRMATION_TITLE</source>
        <translation>Firmware-Update bestätigen</translation>
    </message>
    <message>
        <source>LAB_CONFIRMATION_DES01</source>
        <translation>1.Dieses Update dauert etwa 2 Minuten</translation>
    </message>
    <message>
        <source>LAB_CONFIRMATION_DES02</source>
        <translation>2.Trennen Sie das Gerät während des Updates nicht.</translation>
    </message>
    <message>
        <source>LAB_CONFIRMATION_DES03</source>
        <translation>3.Verwenden Sie keine Anwendung, die auf das Gerät zugreift, da das Update sonst fehlschlagen kann.</translation>
    </message>
    <message>
        <source>LAB_EXIT</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <source>LAB_START_UPDATE</source>
        <translation>Update starten</translation>
    </message>
</context>
<context>
    <name>WidgetUpgrading</name>
    <message>
        <source>LAB_BURNIN_TITLE</source>
        <translation>Update läuft, Gerät nicht trennen</translation>
    </message>
    <message>
        <source>LAB_MINUTES_REMAINING</source>
        <translation>Noch %1 Minuten</translation>
    </message>
</context>
<context>
    <name>WidgetUpgradeFail</name>
    <message>
        <source>LAB_FAIL_TITLE</source>
        <translation>Update fehlgeschlagen</translation>
    </message>
    <message>
        <source>LAB_FAIL_DES01</source>
        <translation>Bitte nutzen Sie die folgenden Links zur Fehlerbehebung:</translation>
    </message>
    <message>
        <source>LAB_FAIL_DES02_1</source>
        <translation>1. Lesen Sie in unseren </translation>
    </message>
    <message>
        <source>LAB_FAIL_DES02_2</source>
        <translation>FAQ</translation>
    </message>
    <message>
        <source>LAB_FAIL_DES02_3</source>
        <translation> die Schritte zur Fehlerbehebung nach</translation>
    </message>
    <message>
        <source>LAB_FAIL_DES03_1</source>
        <translation>2. Wenden Sie sich an unseren </translation>
    </message>
    <message>
        <source>LAB_FAIL_DES03_2</source>
        <translation>technischen Support</translation>
    </message>
    <message>
        <source>LAB_FAIL_DES03_3</source>
        <translation>, um Hilfe zu erhalten</translation>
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
        <translation>Bitte schalten Sie Ihr System aus und wieder ein, um das Update abzuschließen.</translation>
    </message>
    <message>
        <source>LAB_VERSION_CURRENT</source>
        <translation>Aktuelle Version:</translation>
    </message>
    <message>
        <source>LAB_OK</source>
        <translation>OK</translation>
    </message>
</context>
</TS>
