#include "app/AppTexts.h"

namespace app {

const QList<QPair<int, QString>> &shellItalianTexts()
{
    static const QList<QPair<int, QString>> table = {
        {1, QStringLiteral("Lingua")},
        {3, QStringLiteral("CONFIGURA VETTURA")},
        {4, QStringLiteral("VISUALIZZA")},
        {5, QStringLiteral("DIAGNOSI")},
        {6, QStringLiteral("AUTOTARATURA")},
        {7, QStringLiteral("CARICA CONFIGURAZIONE")},
        {8, QStringLiteral("SALVA CONFIGURAZIONE")},
        {9, QStringLiteral("RIPROGRAMMA CENTRALINA")},
        {10, QStringLiteral("ESCI")},
        {12, QStringLiteral("File")},
        {13, QStringLiteral("Connessione")},
        {14, QStringLiteral("Impostazioni")},
        {15, QStringLiteral("Informazioni su...")},
        {16, QStringLiteral("Aiuto")},
        {17, QStringLiteral("Istruzioni")},
        {19, QStringLiteral("Apri")},
        {20, QStringLiteral("Salva")},
        {21, QStringLiteral("Esci")},
        {22, QStringLiteral("Connetti")},
        {23, QStringLiteral("Disconnetti")},
        {24, QStringLiteral("Reset centralina")},
        {27, QStringLiteral("Config")},
        {28, QStringLiteral("Versione firmware")},
        {29, QStringLiteral("Centralina connessa")},
        {30, QStringLiteral("Centralina non connessa")},
        {33, QStringLiteral("Controllare il collegamento.")},
        {34, QStringLiteral("ATTENZIONE: non è stata rilevata la connessione con la centralina")},
        {35, QStringLiteral("le modifiche apportate non avranno effetto in centralina")},
        {36, QStringLiteral("prima di modificare i parametri stabilire la connessione (CTRL+C)")},
        {41, QStringLiteral("Versione")},
        {45, QStringLiteral("Caricamento dati in corso: attendere...")},
        {47, QStringLiteral("Salvataggio dati in corso: attendere...")},
        {49, QStringLiteral("Richiedere al fornitore una versione software più aggiornata.")},
        {50, QStringLiteral("Possono verificarsi errori nel caricamento di alcuni dati.")},
        {51, QStringLiteral("Salvare i dati in memoria in un file?")},
        {52, QStringLiteral("Completato")},
        {59, QStringLiteral("Programmazione in corso. Attendere...")},
        {67, QStringLiteral("Inizializzazione centralina in corso...")},
        {70, QStringLiteral("Nessun file presente in memoria!")},
        {71, QStringLiteral("Sei sicuro di resettare tutti i dati della centralina?")},
        {72, QStringLiteral("Impossibile effettuare il reset della centralina.")},
        {86, QStringLiteral("Configurazione veicolo")},
        {297, QStringLiteral("GPL")},
        {298, QStringLiteral("Metano")},
        {406, QStringLiteral("3-4 cilindri")},
        {407, QStringLiteral("5-6-8-10 cilindri")},
        {490, QStringLiteral("Apri file di configurazione")},
        {491, QStringLiteral("Salva file di configurazione")},
        {494, QStringLiteral("3-4 cilindri T")},
        {495, QStringLiteral("5-6-8 cilindri T")},
        {543, QStringLiteral("Aggiorna su &Internet")},
        {601, QStringLiteral("Attenzione: uno o più iniettori gas esclusi")},
        {628, QStringLiteral("CONTROLLO INIETTORI")},
    };
    return table;
}

QString shellItalianText(int number)
{
    for (const auto &p : shellItalianTexts())
        if (p.first == number)
            return p.second;
    return {};
}

} // namespace app
