<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR">
<context>
    <name>MainWindow</name>
    <message>
        <source>LAB_MAIN_TITLE</source>
        <translation>Mise à jour du firmware KT900</translation>
    </message>
</context>
<context>
    <name>WidgetNoDeviceDetected</name>
    <message>
        <source>LAB_NON_DECT_TITLE</source>
        <translation>Aucun appareil détecté</translation>
    </message>
    <message>
        <source>LAB_NON_DECT_DES_2</source>
        <translation>1.Fermez tous les programmes qui utilisent cet appareil (p. ex. Lensworks, Streamory, OBS)</translation>
    </message>
    <message>
        <source>LAB_NON_DECT_DES</source>
        <translation>2.Vérifiez que le KT900 est correctement branché, puis actualisez.</translation>
    </message>
    <message>
        <source>LAB_NON_DECT_LINK</source>
        <translation>Toujours des problèmes ?</translation>
    </message>
    <message>
        <source>LAB_EXIT</source>
        <translation>Quitter</translation>
    </message>
    <message>
        <source>LAB_NON_DECT_REDECT</source>
        <translation>Actualiser</translation>
    </message>
    <message>
        <source>LAB_ABNORMAL_DECT_TITLE</source>
        <translation>Anomalie de l&apos;appareil détectée.</translation>
    </message>
    <message>
        <source>LAB_ABNORMAL_DECT_DES</source>
        <translation>Cliquez sur le lien ci-dessous pour consulter les instructions de la FAQ.</translation>
    </message>
</context>
<context>
    <name>WidgetSuggestUpgrade</name>
    <message>
        <source>LAB_UPDATE_TITLE</source>
        <translation>Une version plus récente est disponible, nous vous recommandons de passer à la dernière version</translation>
    </message>
    <message>
        <source>LAB_VERSION_CURRENT</source>
        <translation>Version actuelle :</translation>
    </message>
    <message>
        <source>LAB_VERSION_UPDATE</source>
        <translation>Version de mise à jour :</translation>
    </message>
    <message>
        <source>LAB_UPDATE_NOTE</source>
        <translation>Informations sur la mise à jour :</translation>
    </message>
    <message>
        <source>LAB_EXIT</source>
        <translation>Quitter</translation>
    </message>
    <message>
        <source>LAB_CONTINUE</source>
        <translation>Continuer</translation>
    </message>
</context>
<context>
    <name>WidgetLatestVersion</name>
    <message>
        <source>LAB_SAME_TITLE</source>
        <translation>Vous disposez déjà de la version de mise à jour</translation>
    </message>
    <message>
        <source>LAB_VERSION_CURRENT</source>
        <translation>Version actuelle :</translation>
    </message>
    <message>
        <source>LAB_VERSION_UPDATE</source>
        <translation>Version de mise à jour :</translation>
    </message>
    <message>
        <source>LAB_EXIT</source>
        <translation>Quitter</translation>
    </message>
</context>
<context>
    <name>WidgetDowngrade</name>
    <message>
        <source>LAB_DOWN_TITLE</source>
        <translation>La version actuelle est plus récente que la version de mise à jour. Voulez-vous revenir à l&apos;ancienne version ?</translation>
    </message>
    <message>
        <source>LAB_VERSION_CURRENT</source>
        <translation>Version actuelle :</translation>
    </message>
    <message>
        <source>LAB_VERSION_UPDATE</source>
        <translation>Version de mise à jour :</translation>
    </message>
    <message>
        <source>LAB_UPDATE_NOTE</source>
        <translation>Informations sur la mise à jour :</translation>
    </message>
    <message>
        <source>LAB_EXIT</source>
        <translation>Quitter</translation>
    </message>
    <message>
        <source>LAB_CONTINUE</source>
        <translation>Continuer</translation>
    </message>
</context>
<context>
    <name>WidgetUpgradeConfirm</name>
    <message>
        <source>LAB_CONFIRMATION_TITLE</source>
        <translation>Confirmer la mise à jour du firmware</translation>
    </message>
    <message>
        <source>LAB_CONFIRMATION_DES01</source>
        <translation>1.Cette mise à jour prend environ 2 minutes</translation>
    </message>
    <message>
        <source>LAB_CONFIRMATION_DES02</source>
        <translation>2.Ne débranchez pas l&apos;appareil pendant la mise à jour.</translation>
    </message>
    <message>
        <source>LAB_CONFIRMATION_DES03</source>
        <translation>3.N&apos;utilisez aucune application qui occupe l&apos;appareil, car cela pourrait faire échouer la mise à jour.</translation>
    </message>
    <message>
        <source>LAB_EXIT</source>
        <translation>Quitter</translation>
    </message>
    <message>
        <source>LAB_START_UPDATE</source>
        <translation>Mettre à jour</translation>
    </message>
</context>
<context>
    <name>WidgetUpgrading</name>
    <message>
        <source>LAB_BURNIN_TITLE</source>
        <translation>Mise à jour en cours, ne débranchez pas l&apos;appareil</translation>
    </message>
    <message>
        <source>LAB_MINUTES_REMAINING</source>
        <translation>%1 minutes restantes</translation>
    </message>
</context>
<context>
    <name>WidgetUpgradeFail</name>
    <message>
        <source>LAB_FAIL_TITLE</source>
        <translation>Échec de la mise à jour</translation>
    </message>
    <message>
        <source>LAB_FAIL_DES01</source>
        <translation>Suivez les liens ci-dessous pour résoudre le problème :</translation>
    </message>
    <message>
        <source>LAB_FAIL_DES02_1</source>
        <translation>1. Consultez notre </translation>
    </message>
    <message>
        <source>LAB_FAIL_DES02_2</source>
        <translation>FAQ</translation>
    </message>
    <message>
        <source>LAB_FAIL_DES02_3</source>
        <translation> pour les étapes de dépannage</translation>
    </message>
    <message>
        <source>LAB_FAIL_DES03_1</source>
        <translation>2. Contactez notre </translation>
    </message>
    <message>
        <source>LAB_FAIL_DES03_2</source>
        <translation>assistance technique</translation>
    </message>
    <message>
        <source>LAB_FAIL_DES03_3</source>
        <translation> pour obtenir de l&apos;aide</translation>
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
        <translation>Veuillez éteindre votre système, puis le rallumer pour terminer la mise à jour.</translation>
    </message>
    <message>
        <source>LAB_VERSION_CURRENT</source>
        <translation>Version actuelle :</translation>
    </message>
    <message>
        <source>LAB_OK</source>
        <translation>OK</translation>
    </message>
</context>
</TS>
